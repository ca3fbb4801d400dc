#include "main/shell/document/TitleBlock.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QPointer>

#include <algorithm>
#include <set>
#include <vector>

namespace zelvane::app {

namespace {

// The rows a window hid, on one sheet of its book.
struct THidden {
  QPointer<TMDIChildForm> Window;
  sheet::TBook* Book = nullptr;
  int Sheet = 0;
  std::set<int> Rows;
};

std::vector<THidden>& HiddenRows() {
  static std::vector<THidden> rows;
  return rows;
}

// The windows gone and their books with them.
void Forget() {
  auto& all = HiddenRows();
  all.erase(std::remove_if(all.begin(), all.end(), [](const THidden& h) { return !h.Window || h.Window->Book() != h.Book; }), all.end());
}

THidden& EntryOf(TMDIChildForm& window, sheet::TBook& book, int sheet) {
  auto& all = HiddenRows();
  for (THidden& h : all)
    if (h.Window == &window && h.Book == &book && h.Sheet == sheet) return h;
  all.push_back(THidden{&window, &book, sheet, {}});
  return all.back();
}

void SetRows(sheet::TBook& book, int sheet, const std::set<int>& rows, bool hidden) {
  if (rows.empty()) return;
  const int current = book.Sheet();
  if (current != sheet) book.SetSheet(sheet);
  {
    const shared::TProtectionGuard unprotected(book);
    for (int r : rows)
      if (book.RowHidden(r) != hidden) book.SetRowHidden(r, r, hidden);
  }
  if (current != sheet) book.SetSheet(current);
}

// The rows shown for an output; a count, so that nested outputs show them once.
int& ShownCount() {
  static int count = 0;
  return count;
}

} // namespace

void FitTitleBlock(TMDIChildForm& window, sheet::view::TBookView& view, sheet::TBook& book, bool developer) {
  const int kind = window.Kind();
  if (kind != shared::ckComponents && kind != shared::ckGeneralFactors && kind != shared::ckTreasury && kind != shared::ckAnnual &&
      kind != shared::ckHistory)
    return;
  Forget();
  const int sheet = book.Sheet();
  THidden& entry = EntryOf(window, book, sheet);
  if (developer) {
    SetRows(book, sheet, entry.Rows, false);
    entry.Rows.clear();
    return;
  }
  if (ShownCount() > 0) return; // an output is laying its pages out
  const int lastCol = std::min(book.LastCol(), view.MaxCol());
  // A row hidden while its formula gave nothing comes back once it shows something (a notice).
  std::set<int> back;
  for (int r : entry.Rows)
    if (!RowShowsNothing(book, sheet, r, lastCol, true)) back.insert(r);
  SetRows(book, sheet, back, false);
  for (int r : back) entry.Rows.erase(r);
  // The block's first row stays: the widths are measured on it.
  for (int r = view.FixedRow() + 1; r < view.FirstScrollRow(); ++r) {
    if (!book.RowHidden(r) && RowShowsNothing(book, sheet, r, lastCol, true)) entry.Rows.insert(r);
  }
  SetRows(book, sheet, entry.Rows, true);
}

bool RowShowsNothing(sheet::TBook& book, int sheet, int row, int lastCol, bool shown) {
  for (int c = 1; c <= lastCol; ++c) {
    if (book.ColHidden(c) || book.ColWidthTwips(c) <= 0) continue;
    if (!(shown ? book.Text(sheet, row, c) : book.Entry(sheet, row, c)).isEmpty() || !book.CellFormat(sheet, row, c).Locked) return false;
  }
  return true;
}

TTitleRows FilledTitleRows(sheet::TBook& book, int sheet, int fixedRow, int fixedRows, int maxRow, int maxCol, bool keepEnd) {
  TTitleRows rows{fixedRow, fixedRows, 1};
  if (fixedRows <= 0) return rows;
  const int shown = book.Sheet();
  book.SetSheet(sheet);
  const int lastCol = std::min(book.LastCol(), maxCol);
  std::set<int> objects;
  for (int id = book.ObjFirst(sheet); id; id = book.ObjNext(id)) {
    int row = 0, col = 0;
    book.ObjCell(id, row, col);
    if (book.ObjVisible(id)) objects.insert(row);
  }
  auto filled = [&](int r) { return !book.RowHidden(r) && (objects.count(r) || !RowShowsNothing(book, sheet, r, lastCol, true)); };
  auto firstFilled = [&](int from) {
    while (from <= maxRow && !filled(from)) ++from;
    return from;
  };
  // The block's leading empty rows go above it (an empty block goes down to the first filled row),
  // its trailing ones below it.
  int first = fixedRow, last = fixedRow + fixedRows - 1;
  if (keepEnd) {
    // A row whose formula shows nothing for now stays in the block.
    while (first < last && (book.RowHidden(first) || (!objects.count(first) && RowShowsNothing(book, sheet, first, lastCol)))) ++first;
  } else {
    first = firstFilled(fixedRow);
    last = std::max(first, last);
    while (last > first && !filled(last)) --last;
  }
  if (first <= maxRow) {
    rows.FixedRow = first;
    rows.FixedRows = last - first + 1;
    const int content = firstFilled(last + 1);
    rows.MinRow = content <= maxRow ? content : last + 1;
  }
  book.SetSheet(shown);
  return rows;
}

void RefitTitleBlocks() {
  for (TMDIChildForm* window : ChildForms()) {
    sheet::view::TBookView* view = window ? window->F1Book() : nullptr;
    sheet::TBook* book = window ? window->Book() : nullptr;
    if (!view || !book || view->Book() != book) continue;
    const int shown = book->Sheet();
    book->SetSheet(view->Sheet());
    FitTitleBlock(*window, *view, *book, ShellFlags().DeveloperMode);
    book->SetSheet(shown);
  }
}

TTitleRowsShown::TTitleRowsShown() {
  if (ShownCount()++ > 0) return;
  Forget();
  for (THidden& h : HiddenRows()) SetRows(*h.Book, h.Sheet, h.Rows, false);
}

TTitleRowsShown::~TTitleRowsShown() {
  if (--ShownCount() > 0) return;
  try {
    Forget();
    for (THidden& h : HiddenRows()) SetRows(*h.Book, h.Sheet, h.Rows, true);
  } catch (...) {
  }
}

} // namespace zelvane::app
