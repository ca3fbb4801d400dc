/*
 * Cuts a named range of a book into page references. CutPages sets the row heights, finds the
 * marker column and measures the rows once into running tops. It then walks the range, adding a
 * page at each forced break, and at the last allowed break when a block outgrows the page height.
 * Height answers from those tops, or from the engine when the two disagree. AddPageRange trims
 * trailing blank rows before it records the selection, AddFinalPage closes the rows after the last
 * break, and JoinPages makes the list one print area.
 */
#include "main/output/print/PageCutting.h"

#include "main/shell/document/CellCommands.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <cmath>

namespace zelvane::print {

using namespace shared;

void PrepareRowHeights(sheet::TBook& book, const TCutContext& context) {
  if (context.BookIndex == biValuation || !context.AutoRowHeights) return;
  if (context.BookIndex == biHistory) {
    app::ApplyRowHeights(book, 1, QStringLiteral("82000"));
    return;
  }
  // Every book but history takes the annual book's heights: the annual book's current sheet is
  // kept and set back once sheet 1 has been adjusted.
  const TBookRef annual = GetBookByIndex(biAnnual);
  if (!annual) return;
  const int keep = annual->Sheet();
  app::ApplyRowHeights(*annual, 1, QStringLiteral("30000"));
  annual->SetSheet(keep);
}

void AddFinalPage(int ps, int lc, int first, int end, int limit, const std::function<int(int, int)>& height,
                  const std::function<bool(int)>& blank, const std::function<void(int, int)>& add) {
  if (ps > lc || lc >= end) return;
  int l = end;
  while (l > ps && blank(l)) --l;
  // Trailing blank rows are left out before the fit is checked. For example, with ps 10, lc 20 and
  // end 30, where rows 10 to 28 are too tall, the pages are 10–20 and 21–30.
  if (height(ps, l) <= limit || (ps == lc && lc == first)) add(ps, l);
  else {
    add(ps, lc);
    add(lc + 1, end);
  }
}

QString JoinPages(const QStringList& pages) { return pages.join(text::FormatSettings().ListSeparator); }

int TPageCutter::Height(int first, int last) const {
  if (last < first) return 0;
  // FTops holds a leading zero and then one entry per row. With FTopsFirst 5, rows 7 to 9 give i 2
  // and j 5, and FTops[5] − FTops[2] is the sum of their three heights.
  const int i = first - FTopsFirst, j = last + 1 - FTopsFirst;
  if (i >= 0 && j < int(FTops.size())) return int(FTops[size_t(j)] - FTops[size_t(i)]);
  return FBook.RangeRect(first, FFirstCol, last, FLastCol).Height;
}

void TPageCutter::MeasureRows(int first, int end) {
  FTops.clear();
  FTopsFirst = first;
  if (end < first) return;
  FTops.reserve(size_t(end - first + 2));
  long long top = 0;
  FTops.push_back(0);
  // Hidden rows add nothing, so a block of hidden rows has height 0.
  for (int r = first; r <= end; ++r) FTops.push_back(top += FBook.RowHidden(r) ? 0 : FBook.RowHeight(r));
  // The whole range measured by the engine: rows measured otherwise fall back to it block by block.
  if (top != FBook.RangeRect(first, FFirstCol, end, FLastCol).Height) FTops.clear();
}

bool TPageCutter::Blank(int row) const { return FBook.RowHidden(row) || FBook.Text(row, FFirstCol).trimmed().isEmpty(); }

void TPageCutter::AddPageRange(int first, int last) {
  while (last > first && Blank(last)) --last;
  FBook.SetSelection(first, FFirstCol, last, FLastCol);
  FPages << FBook.Selection();
}

QStringList TPageCutter::CutPages(const QString& rangeName, const QString& codeText) {
  FPages.clear();
  const bool valuation = FContext.BookIndex == biValuation;
  const bool decision = FContext.BookIndex == biDecision;
  // 1. Selecting a range may change the first column's width: put it back.
  const int width1 = FBook.ColWidth(1);
  FBook.SetSelection(rangeName);
  FBook.SetColWidth(1, 1, width1);
  // 2.
  if (FContext.BookIndex == biAnnual) {
    FBook.SetSheet(1);
    if (FContext.Landscape) FBook.SetColWidth(1, 1, 12000);
  }
  // 3.
  PrepareRowHeights(FBook, FContext);
  // 4. The markers of the element's sheet.
  if (FContext.GeneralFactors) FBook.SetSheet(3);
  else if (!valuation) FBook.SetSheet(1);
  const int marker = FindCodeColumn(&FBook, codeText);
  // 5.
  FBook.SetSelection(rangeName);
  const int first = FBook.SelStartRow(), end = FBook.SelEndRow();
  FFirstCol = valuation ? 2 : 1;
  FLastCol = valuation ? FContext.LastColumn : FContext.BookIndex == biHistory ? 5 : decision ? 8 : 15;
  // Measuring comes after the callback, so the rows it grows are counted.
  if (BeforeMeasure) {
    BeforeMeasure(first, end, FFirstCol, FLastCol);
    FBook.SetSelection(rangeName);
  }
  MeasureRows(first, end);
  // 6.
  FBook.SetPrintScale(400, true, 1, 1);
  // 7. The page height.
  const sheet::TPrintSettings& print = FBook.Print();
  // The base height times 1.2, less the margins in twips. In portrait with one inch of margins:
  // round(16837 × 1.2) = 20204, and the limit is 20204 − 1440 = 18764.
  double m = std::lround((FContext.Landscape ? 11905 : 16837) * 1.2);
  if (decision && FContext.Landscape) m = std::lround(m * 1.1);
  // The run's margins rather than those a book keeps from the run before: a second run prints the
  // pages of the first.
  const double margins = FContext.Margins >= 0 ? FContext.Margins : print.MarginTop + print.MarginBottom;
  FLimit = int(m) - int(std::lround(margins * 1440));
  if (decision && !FContext.Landscape) FLimit = 30000;
  // Without a marker column every mark is empty, so no break is found and AddFinalPage lays out
  // the whole range from first.
  auto mark = [&](int row) { return marker > 0 ? FBook.Text(row, marker) : QString(); };
  // 8., 9.
  int ps = first, lc = first;
  for (int b = first + 1; b <= end; ++b) {
    const QString m = mark(b);
    // A forced break ends the page before row b. When rows ps to b−1 are too tall, they are split
    // at the last allowed break lc.
    if (m == QLatin1String("1")) {
      if (FBook.RowHidden(b)) continue;
      if (Height(ps, b - 1) <= FLimit) AddPageRange(ps, b - 1);
      else {
        AddPageRange(ps, lc);
        // A single row taller than the page leaves no rows for a second page.
        if (lc + 1 <= b - 1) AddPageRange(lc + 1, b - 1);
      }
      ps = b;
      lc = b;
    } else if (m == QLatin1String("0") && !FBook.RowHidden(b)) {
      // At an allowed break, lc moves to b−1 while the page still fits. Otherwise the page ends at
      // lc and the next one starts right after it.
      if (Height(ps, b - 1) <= FLimit) lc = b - 1;
      else {
        AddPageRange(ps, lc);
        ps = lc + 1;
        lc = ps;
      }
    }
  }
  // 10.
  AddFinalPage(ps, lc, first, end, FLimit, [this](int a, int b) { return Height(a, b); }, [this](int row) { return Blank(row); },
               [this](int a, int b) { AddPageRange(a, b); });
  return FPages;
}

} // namespace zelvane::print
