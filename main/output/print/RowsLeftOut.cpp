/*
 * Decides what a print run leaves out of the table it is about to print. PrintedTable reads the
 * active sheet's print areas and print-title rows through a page printer, and gives the first body
 * row under those titles. DropEmptyAreas narrows the print area to the areas that show a figure. A
 * TRowsLeftOut is built once the print area is set: it hides rows through its THiddenCells member
 * and, on the identity sheet, rewrites two texts. Its destructor gives those cells their entries
 * back, so one object should last exactly one output.
 */
#include "main/output/print/RowsLeftOut.h"

#include "main/output/print/CoverPage.h"
#include "main/output/print/PageCutting.h"
#include "main/params/DossierParams.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/PagePrinter.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <algorithm>
#include <map>

namespace zelvane::print {

using namespace shared;

// The body starts on the row after the print-title rows when titles are set, and on row 1
// otherwise. For example, titles on rows 3 to 5 give 6, and no titles (tr1 below 1) give 1.
TTable PrintedTable(const sheet::TBook& book, int kind) {
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  return TTable{kind, printer.PrintAreas(), tr2 >= tr1 && tr1 >= 1 ? tr2 + 1 : 1};
}

int DropEmptyAreas(sheet::TBook& book, int kind) {
  const TTable table = PrintedTable(book, 0);
  QStringList kept;
  int dropped = 0;
  // A valuation sheet with no value beside its labels is left out whole.
  const bool labelsOnly = kind == ckValuation && std::none_of(table.Areas.begin(), table.Areas.end(), [&](const sheet::TArea& a) {
                            // When no area shows a valuation value, every area is counted as
                            // dropped. Because nothing is then kept, the print area stays as it
                            // was, and the caller gets a count equal to the number of areas.
                            return ShowsValuationValue(book, a, table.BodyRow1);
                          });
  for (const sheet::TArea& a : table.Areas) {
    // A figure: a number other than zero, or a text right of the area's first column of texts.
    int label = 0;
    bool empty = true;
    // The scan starts at the body row, so title rows inside an area are not taken as figures. It
    // stops at the first figure it finds.
    for (int r = std::max(a.Row1, table.BodyRow1); r <= a.Row2 && empty; ++r) {
      if (book.RowHidden(r)) continue;
      for (int c = a.Col1; c <= a.Col2 && empty; ++c) {
        if (book.ColHidden(c)) continue;
        const sheet::TValue v = book.Value(r, c);
        // A zero counts as empty, except in the treasury, where any number, zero included, is a
        // figure.
        if (v.IsNumber()) empty = v.AsNumber() == 0 && kind != ckTreasury;
        else if (!v.IsEmpty() && !(v.IsText() && v.AsText().trimmed().isEmpty())) {
          // `label` is the first column in the area that holds a text. For example, with texts in
          // columns 2 and 5, `label` is 2, and the text in column 5 makes the area non-empty. In
          // the treasury any non-blank text is a figure.
          if (!label) label = c;
          empty = c <= label && kind != ckTreasury;
        }
      }
    }
    if (empty || labelsOnly) ++dropped;
    else kept << sheet::AreaName(a);
  }
  // The print area is rewritten only when something was dropped and something is left. If every
  // area was dropped, it is left untouched.
  if (dropped && !kept.isEmpty()) book.SetPrintArea(JoinPages(kept));
  return dropped;
}

TRowsLeftOut::TRowsLeftOut(sheet::TBook& book, int kind) : TRowsLeftOut(book, PrintedTable(book, kind)) {}

TRowsLeftOut::TRowsLeftOut(sheet::TBook& book, const TTable& table) : FRows(book) {
  const int kind = table.Kind;
  // Finds the rows coded 500000, 530000 and 600000. It hides rows only when all three are found in
  // that order. For example, with rows 40, 70 and 100: presentation 1 hides rows 40 to 69, and any
  // other presentation hides rows 70 to 99.
  if (kind == ckAnnual) {
    const int european = FindCodeRow(&book, QStringLiteral("500000"));
    const int angloSaxon = FindCodeRow(&book, QStringLiteral("530000"));
    const int after = FindCodeRow(&book, QStringLiteral("600000"));
    const bool angloSaxonUsed = params::BalanceSheetPresentation() == 1;
    const int first = angloSaxonUsed ? european : angloSaxon, last = (angloSaxonUsed ? angloSaxon : after) - 1;
    if (european > 0 && european < angloSaxon && angloSaxon < after)
      for (int row = first; row <= last; ++row) FRows.Hide(row);
  } else if (kind == ckValuation || kind == ckTreasury) {
    HideBlankRuns(book);
  }
  if (kind == ckParams) ShowIdentity(book);
  // Empty periods, zero rows, unused blocks and the model's own notes.
  FRows.LeaveOut(table);
  // Only these four kinds close up the blank rows above their table.
  if (kind == ckAnnual || kind == ckHistory || kind == ckComponents || kind == ckGeneralFactors) CloseUpHeadings(book, table);
}

// Only ShowIdentity fills FTexts and sets FBook, so for every other kind the destructor has
// nothing to do. Errors are swallowed so that the destructor never throws.
TRowsLeftOut::~TRowsLeftOut() {
  try {
    if (FTexts.empty()) return;
    TProtectionGuard unprotected(*FBook);
    // Puts back the stored entry, which may be a formula, and not just the text the cell showed.
    for (const TText& t : FTexts) FBook->SetEntry(t.Sheet, t.Row, t.Col, t.Entry);
    FBook->RecalcAll();
  } catch (...) {
  }
}

// Does nothing when there is at most one heading row, because BodyRow1 is 2 or less.
void TRowsLeftOut::CloseUpHeadings(sheet::TBook& book, const TTable& table) {
  if (table.Areas.empty() || table.BodyRow1 <= 2) return;
  // The blank test spans from the leftmost to the rightmost column of all the areas.
  int col1 = table.Areas.front().Col1, col2 = table.Areas.front().Col2;
  for (const sheet::TArea& a : table.Areas) {
    col1 = std::min(col1, a.Col1);
    col2 = std::max(col2, a.Col2);
  }
  bool above = false;
  // Hidden rows are skipped without resetting `above`, so a run of blank rows continues across
  // them. For example, blank rows 1 and 2 above text on row 3: other kinds hide row 2, and the
  // annual kind hides rows 1 and 2.
  for (int r = 1; r < table.BodyRow1; ++r) {
    if (book.RowHidden(r)) continue;
    bool blank = true;
    for (int c = col1; c <= col2 && blank; ++c) {
      if (book.ColHidden(c)) continue;
      const sheet::TValue v = book.Value(r, c);
      blank = v.IsEmpty() || (v.IsText() && v.AsText().trimmed().isEmpty());
    }
    if (blank && (above || table.Kind == ckAnnual)) FRows.Hide(r);
    above = blank;
  }
}

void TRowsLeftOut::ShowIdentity(sheet::TBook& book) {
  const int number = FindCodeRow(&book, QStringLiteral("2200")), capital = FindCodeRow(&book, QStringLiteral("4000"));
  // Acts only when both code rows are found and the active sheet is named "Identité" (case
  // ignored). Only then does it set FBook.
  if (number <= 0 || capital <= 0 || book.SheetName(book.Sheet()).compare(QStringLiteral("Identité"), Qt::CaseInsensitive) != 0) return;
  FBook = &book;
  auto show = [&](int row, int col, const QString& text) {
    // A cell that already shows the wanted text is neither recorded nor rewritten. Otherwise its
    // original entry is saved before the text is overwritten.
    if (text == book.Text(row, col)) return;
    FTexts.push_back({book.Sheet(), row, col, book.Entry(row, col)});
    TProtectionGuard unprotected(book);
    book.SetText(row, col, text);
  };
  // The number's label is built from the texts in columns 1 and 2 of its row, and the capital from
  // column 2 of its row.
  show(number, 1, IdentityNumberLabel(book.Text(number, 1), book.Text(number, 2)));
  show(capital, 2, CapitalText(book.Text(capital, 2)));
}

void TRowsLeftOut::HideBlankRuns(sheet::TBook& book) {
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  // A row shows nothing in the area's columns nor in the title columns printed beside them.
  auto blank = [&](const sheet::TArea& a, int row) {
    auto empty = [&](int c1, int c2) {
      for (int c = c1; c <= c2; ++c)
        if (!book.ColHidden(c) && !book.Text(row, c).trimmed().isEmpty()) return false;
      return true;
    };
    // Hidden columns are ignored. The title columns count only when a valid range of them is set.
    return empty(a.Col1, a.Col2) && (tc1 < 1 || tc2 < tc1 || empty(tc1, tc2));
  };
  std::vector<sheet::TArea> areas = printer.PrintAreas();
  // The title rows are added as one more area. It starts at the first area's Col1 and ends at the
  // widest Col2.
  if (tr1 >= 1 && tr2 >= tr1 && !areas.empty()) {
    sheet::TArea titles{tr1, areas.front().Col1, tr2, areas.front().Col2};
    for (const sheet::TArea& a : areas) titles.Col2 = std::max(titles.Col2, a.Col2);
    areas.push_back(titles);
  }
  // Each row blank in every area that holds it, top to bottom.
  std::map<int, bool> rows;
  // The map keeps the visible rows in ascending order and merges a row shared by several areas.
  // Such a row is blank only if it is blank in every area that holds it.
  for (const sheet::TArea& a : areas)
    for (int r = a.Row1; r <= a.Row2; ++r)
      if (!book.RowHidden(r)) {
        const auto [at, added] = rows.emplace(r, true);
        at->second = at->second && blank(a, r);
      }
  bool above = false;
  for (const auto& [row, empty] : rows) {
    // Hides every blank row that follows a blank row, keeping the first row of each run. For
    // example, blank rows 10 to 12 above text on row 13 lose rows 11 and 12.
    if (empty && above) FRows.Hide(row);
    above = empty;
  }
}

} // namespace zelvane::print
