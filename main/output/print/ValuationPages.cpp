/*
 * Lists the valuation elements for the print list and prints the valuation chapter.
 * ValuationElementRows walks the evaluation sheet table, building it first if it is empty.
 * ValuationChapter prepares the chapter cover, then treats each row of "IM_EVAL2" as a block. For
 * a block on a ticked sheet it sets column 2, the row heights and, for one block, hides row
 * "9000-1000". PrepareValuationBlock then cuts the pages and sets the print area, and
 * LanceImpression outputs them. A scoped guard puts the block's changes back on every way out of
 * its iteration.
 */
#include "main/output/print/ValuationPages.h"

#include "main/output/print/PageCutting.h"
#include "main/output/print/PrintRun.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::print {

using namespace shared;

namespace {

constexpr int kColumnAA = 27;

void EnsureSheetTable(sheet::TBook& book) {
  bool empty = true;
  // The table counts as empty when every record's sheet is 0, and also when it has no records.
  for (const app::TEvaluationSheet& s : app::EvaluationSheetTable()) empty = empty && s.Sheet == 0;
  if (empty) app::BuildEvaluationSheetTable(book);
}

} // namespace

std::vector<std::pair<int, QString>> ValuationElementRows(sheet::TBook& book) {
  EnsureSheetTable(book);
  std::vector<std::pair<int, QString>> rows;
  for (const app::TEvaluationSheet& rec : app::EvaluationSheetTable()) {
    // Records whose sheet is outside the book are skipped.
    if (rec.Sheet < 1 || rec.Sheet > book.NumSheets()) continue;
    book.SetSheet(rec.Sheet);
    const int last = book.LastRow();
    for (int row = 1; row <= last; ++row)
      if (book.Text(row, kColumnAA) == QLatin1String("1") && (row == 1 || !book.RowHidden(row))) rows.emplace_back(rec.Sheet, book.Text(row, 2));
  }
  return rows;
}

void TPrintRun::PrepareValuationBlock(TEvalRec& rec, bool print) {
  sheet::TBook& book = BookOfKind(ckValuation);
  EnsureSheetTable(book);
  // 1.
  book.SetSelection(rec.Reference);
  // 2. The block's bottom row: the record's, above its hidden rows, never less than 2.
  int bottom = book.SelEndRow();
  // The current sheet's record overrides the selection's end row. Hidden rows are then stripped
  // from the bottom, down to row 3 at most. For example, BottomRow 50 with rows 49 and 50 hidden
  // gives 48.
  if (const app::TEvaluationSheet* s = app::FindEvaluationSheet(book.Sheet())) bottom = s->BottomRow;
  while (bottom >= 3 && book.RowHidden(bottom)) --bottom;
  bottom = std::max(bottom, 2);
  // 3.
  const QString code = book.Text(book.LastRow(), std::max(1, book.LastCol() - 3));
  const int lastColumn = book.SelEndCol();
  // 4.
  const sheet::TArea a = book.SelectionArea();
  book.SetSelection(a.Row1, a.Col1, bottom, a.Col2);
  // The selection now ends at `bottom`, and the caller's record receives the new "sheet!range"
  // reference.
  rec.Reference = book.SheetName(book.Sheet()) + QLatin1Char('!') + book.Selection();
  // 5.
  TCutContext context;
  context.BookIndex = biValuation;
  context.Landscape = FOptions.Landscape;
  context.LastColumn = lastColumn;
  context.AutoRowHeights = FHost.AutoRowHeights();
  context.Margins = CutMargins();
  TPageCutter cutter(book, context);
  book.SetPrintArea(JoinPages(cutter.CutPages(rec.Reference, code)));
  // 6.
  FCounter.CountElement(print, CountAreas(book.PrintArea()));
  if (!print) return;
  // 7.
  FAsLaidOut = false;
  book.SetSelection(rec.Reference);
  // The print titles are cleared here; ValuationChapter sets the block's own titles after this
  // call.
  book.SetPrintTitles(QString());
  book.SetPrintNoColor(!FOptions.Colour);
  book.SetPrintLandscape(FOptions.Landscape);
  InitBook(book, FOptions, FCounter);
}

void TPrintRun::ValuationChapter() {
  const TBookRef valuation = GetBookByIndex(biValuation);
  // Nothing is printed without a valuation book and the valuation module.
  if (!valuation || !Modules().ValuationModule) return;
  sheet::TBook& book = *valuation;
  if (book.NumSheets() >= 3) book.SetSheet(3);
  bool any = false;
  for (const TPrintElement& e : FElements.Items())
    if (!e.Button && TagCode(e.Tag) == ecValuation && e.Ticked) any = true;
  if (!any) return;
  const int shownSheet = FHost.ValuationWindowSheet();
  PrepareCover("IM_ChapitreEval", true, FOptions.Covers);
  // The cover is always prepared, with `print` set to the covers option, but it is output only
  // when covers are chosen.
  if (FOptions.Covers) LanceImpression(ckParams, true);
  book.SetSelection(QStringLiteral("IM_EVAL2"));
  const sheet::TArea table = book.SelectionArea();
  const int tableSheet = book.Sheet();
  // Row Row1 of the table is skipped. "IM_EVAL2" is selected again on each row because the
  // previous block moved the selection and the sheet.
  for (int row = table.Row1 + 1; row <= table.Row2; ++row) {
    book.SetSelection(QStringLiteral("IM_EVAL2"));
    TEvalRec rec = ReadEvalRec(book, row, table.Col1);
    if (rec.RangeName.isEmpty()) continue;
    const int printingWidth = PrintingWidth(rec);
    book.SetSelection(rec.RangeName);
    FHost.ShowActiveSheet(ckValuation);
    const int scale = FHost.ValuationViewScale();
    FHost.SetValuationViewScale(100);
    if (!FElements.IsValuationSheetChecked(book.Sheet())) {
      // This iteration's guard does not exist yet here, so the scale is put back by hand before
      // moving on.
      FHost.SetValuationViewScale(scale);
      continue;
    }
    const int blockSheet = book.Sheet();
    const bool hides9000 = rec.RangeName == QLatin1String("IM_EvalPortrait290");
    int row9000 = 0, object = 0;
    bool wasHidden = false;
    // Put back on every way out: the view scale, column 2, the row "9000-1000" and its object.
    struct TRestore {
      std::function<void()> Fn;
      ~TRestore() {
        try {
          Fn();
        } catch (...) {
        }
      }
    } restore{[&] {
      const int keep = book.Sheet();
      book.SetSheet(blockSheet);
      // With no WidthAfter, column 2 is simply set to its current width.
      book.SetColWidthTwips(2, 2, rec.WidthAfter > 0 ? rec.WidthAfter : book.ColWidthTwips(2));
      if (row9000 > 0) {
        TProtectionGuard unprotected(book);
        book.SetRowHidden(row9000, row9000, wasHidden);
        if (object) book.SetObjVisible(object, !wasHidden);
      }
      book.SetSheet(keep);
      FHost.SetValuationViewScale(scale);
    }};
    if (printingWidth > 0) book.SetColWidthTwips(2, 2, printingWidth);
    app::AnalysisTools().ApplyEvaluationRowHeights();
    if (const TBookRef annual = GetBookByIndex(biAnnual)) annual->SetSheet(1);
    book.SetSheet(blockSheet);
    // Only the "IM_EvalPortrait290" block hides the row coded "9000-1000", along with the object
    // "eval9000-1000". The row's earlier hidden state is kept for the guard.
    if (hides9000) {
      book.SetSelection(rec.RangeName);
      row9000 = FindCodeRow(&book, QStringLiteral("9000-1000"));
      object = book.ObjIdByName(book.Sheet(), QStringLiteral("eval9000-1000"));
      if (row9000 > 0) {
        wasHidden = book.RowHidden(row9000);
        TProtectionGuard unprotected(book);
        book.SetRowHidden(row9000, row9000, true);
        if (object) book.SetObjVisible(object, false);
      }
    }
    PrepareValuationBlock(rec, true);
    // For PDF the record's scale is clamped to 10–400, so 5 becomes 10 and 500 becomes 400. Other
    // outputs get 400, with the same remaining arguments.
    if (FOutput.IsPdf()) book.SetPrintScale(std::clamp(rec.PdfScale, 10, 400), true, 1, 1);
    else book.SetPrintScale(400, true, 1, 1);
    SetTitleRows(book, rec.Titles);
    // An Orientation of 0 forces landscape; any other value keeps the dialog's choice.
    book.SetPrintLandscape(rec.Orientation == 0 ? true : FOptions.Landscape);
    LanceImpression(ckValuation, rec.BottomLines);
    (void)tableSheet;
  }
  // The window's sheet is restored only when the loop ends normally.
  FHost.SetValuationWindowSheet(shownSheet);
}

} // namespace zelvane::print
