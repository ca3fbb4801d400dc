#include "main/output/print/PageCutting.h"

#include "main/shell/document/CellCommands.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <cmath>

namespace zelvane::print {

using namespace shared;

namespace {
constexpr int kShortPage = 5; // filled rows
}

void PrepareRowHeights(sheet::TBook& book, const TCutContext& context) {
  if (context.BookIndex == biValuation || !context.AutoRowHeights) return;
  if (context.BookIndex == biHistory) {
    app::ApplyRowHeights(book, 1, QStringLiteral("82000"));
    return;
  }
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
  if (height(ps, l) <= limit || (ps == lc && lc == first)) add(ps, l);
  else {
    add(ps, lc);
    add(lc + 1, end);
  }
}

QString JoinPages(const QStringList& pages) { return pages.join(text::FormatSettings().ListSeparator); }

int TPageCutter::Height(int first, int last) const {
  if (last < first) return 0;
  const int titles = first > FContext.TitleRow2 ? FTitles : 0;
  const int i = first - FTopsFirst, j = last + 1 - FTopsFirst;
  if (i >= 0 && j < int(FTops.size())) return titles + int(FTops[size_t(j)] - FTops[size_t(i)]);
  return titles + FBook.RangeRect(first, FFirstCol, last, FLastCol).Height;
}

void TPageCutter::MeasureRows(int first, int end) {
  FTops.clear();
  FTopsFirst = first;
  if (end < first) return;
  FTops.reserve(size_t(end - first + 2));
  long long top = 0;
  FTops.push_back(0);
  for (int r = first; r <= end; ++r) FTops.push_back(top += FBook.RowHidden(r) ? 0 : FBook.RowHeight(r));
  // The whole range measured by the engine: rows measured otherwise fall back to it block by block.
  if (top != FBook.RangeRect(first, FFirstCol, end, FLastCol).Height) FTops.clear();
}

bool TPageCutter::Blank(int row) const { return FBook.RowHidden(row) || FBook.Text(row, FFirstCol).trimmed().isEmpty(); }

void TPageCutter::AddPageRange(int first, int last) {
  while (last > first && Blank(last)) --last;
  FBook.SetSelection(first, FFirstCol, last, FLastCol);
  FPages << FBook.Selection();
  FRanges.emplace_back(first, last);
}

bool TPageCutter::Heading(int row) const {
  if (Blank(row)) return false;
  for (int c = FFirstCol + 1; c <= FLastCol; ++c)
    if (!FBook.ColHidden(c) && !FBook.Text(row, c).trimmed().isEmpty()) return false;
  return true;
}

int TPageCutter::Filled(int first, int last, int enough) const {
  int filled = 0;
  for (int r = first; r <= last && filled < enough; ++r)
    filled += Blank(r) || (r >= FContext.TitleRow1 && r <= FContext.TitleRow2) ? 0 : 1;
  return filled;
}

QStringList TPageCutter::JoinedPages() {
  std::vector<std::pair<int, int>> joined;
  for (const auto& [first, last] : FRanges) {
    int filled = Filled(first, last, kShortPage);
    if (!joined.empty()) {
      auto& before = joined.back();
      const bool shortBefore = Filled(before.first, before.second, kShortPage) < kShortPage;
      if ((filled < kShortPage || shortBefore) && Height(before.first, last) <= FLimit) {
        before.second = last;
        continue;
      }
      if (shortBefore) {
        // A short page that could join neither side takes the first rows of this one while they fit
        // and this one keeps five filled rows.
        int end = before.second;
        while (end + 1 < last && Height(before.first, end + 1) <= FLimit && Filled(end + 2, last, kShortPage) >= kShortPage) ++end;
        // A heading goes with its block.
        while (end > before.second && (Blank(end) || Heading(end))) --end;
        if (end > before.second) {
          before.second = end;
          joined.emplace_back(end + 1, last);
          continue;
        }
      }
    }
    if (!joined.empty() && filled < kShortPage) {
      auto& before = joined.back();
      // Too tall together: the page takes the last rows of the page before, up to five filled rows,
      // when that page keeps five.
      int start = first;
      while (start - 1 > before.first && filled < kShortPage)
        if (!Blank(--start)) ++filled;
      while (start - 1 > before.first && (Blank(start - 1) || Heading(start - 1))) --start;
      const int kept = start > before.first ? Filled(before.first, start - 1, kShortPage) : 0;
      if (start < first && kept >= kShortPage && Height(start, last) <= FLimit) {
        before.second = start - 1;
        while (before.second > before.first && Blank(before.second)) --before.second;
        joined.emplace_back(start, last);
        continue;
      }
    }
    joined.emplace_back(first, last);
  }
  QStringList pages;
  for (const auto& [first, last] : joined) {
    FBook.SetSelection(first, FFirstCol, last, FLastCol);
    pages << FBook.Selection();
  }
  return pages;
}

QStringList TPageCutter::CutPages(const QString& rangeName, const QString& codeText) {
  FPages.clear();
  FRanges.clear();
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
  if (BeforeMeasure) {
    BeforeMeasure(first, end, FFirstCol, FLastCol);
    FBook.SetSelection(rangeName);
  }
  MeasureRows(first, end);
  // 6.
  FBook.SetPrintScale(400, true, 1, 1);
  // 7. The page height.
  const sheet::TPrintSettings& print = FBook.Print();
  double m = std::lround((FContext.Landscape ? 11905 : 16837) * 1.2);
  if (decision && FContext.Landscape) m = std::lround(m * 1.1);
  const double margins = FContext.Margins >= 0 ? FContext.Margins : print.MarginTop + print.MarginBottom;
  FLimit = int(m) - int(std::lround(margins * 1440));
  if (decision && !FContext.Landscape) FLimit = 30000;
  FTitles = 0;
  const double room = PageRoom ? PageRoom(first, end, FFirstCol, FLastCol) : 0;
  FDrawnRoom = room > 0;
  if (FDrawnRoom) {
    FLimit = int(room);
    for (int r = std::max(1, FContext.TitleRow1); r <= FContext.TitleRow2; ++r) FTitles += FBook.RowHidden(r) ? 0 : FBook.RowHeight(r);
  }
  auto mark = [&](int row) { return marker > 0 ? FBook.Text(row, marker) : QString(); };
  // A row that ends a block of rows: a heading or a blank row shown.
  auto ends = [&](int row) { return !FBook.RowHidden(row) && (Heading(row) || FBook.Text(row, FFirstCol).trimmed().isEmpty()); };
  // 8., 9.
  int ps = first, lc = first;
  // The break of a page that ends at `lc`, moved up before the heading of the block it would cut
  // when that block fits whole on a page (pages cut at the drawn room fill down to their foot).
  auto keepBlock = [&](int lc) {
    if (FDrawnRoom || lc + 1 > end || ends(lc + 1)) return lc;
    int start = lc;
    while (start > ps && !(Heading(start) && !FBook.RowHidden(start))) --start;
    // The headings right above it go with it.
    while (start - 1 > ps && (Blank(start - 1) || Heading(start - 1))) --start;
    const QString at = mark(start);
    if (start <= ps || (at != QLatin1String("0") && at != QLatin1String("1"))) return lc;
    int next = lc + 1;
    while (next <= end && !ends(next) && mark(next) != QLatin1String("1")) ++next;
    return Height(start, next - 1) <= FLimit ? start - 1 : lc;
  };
  for (int b = first + 1; b <= end; ++b) {
    const QString m = mark(b);
    // On pages cut at the drawn room, a break under too few rows (a first page's titles) is passed.
    bool forced = m == QLatin1String("1") && !(FDrawnRoom && Filled(ps, b - 1, kShortPage) < kShortPage);
    // On pages cut at the drawn room, the part the break starts follows on the same page when it
    // fits whole in the room left there.
    if (forced && FDrawnRoom && !FBook.RowHidden(b)) {
      int next = b + 1;
      while (next <= end && (FBook.RowHidden(next) || mark(next) != QLatin1String("1"))) ++next;
      forced = Height(ps, next - 1) > FLimit;
    }
    if (forced) {
      if (FBook.RowHidden(b)) continue;
      if (Height(ps, b - 1) <= FLimit) AddPageRange(ps, b - 1);
      else {
        lc = keepBlock(lc);
        AddPageRange(ps, lc);
        AddPageRange(lc + 1, b - 1);
      }
      ps = b;
      lc = b;
    } else if ((m == QLatin1String("0") || m == QLatin1String("1")) && !FBook.RowHidden(b)) {
      if (Height(ps, b - 1) <= FLimit) lc = b - 1;
      else {
        lc = keepBlock(lc);
        AddPageRange(ps, lc);
        ps = lc + 1;
        lc = ps;
      }
    }
  }
  // 10.
  AddFinalPage(ps, Height(ps, end) > FLimit ? keepBlock(lc) : lc, first, end, FLimit, [this](int a, int b) { return Height(a, b); }, [this](int row) { return Blank(row); },
               [this](int a, int b) { AddPageRange(a, b); });
  return FPages;
}

} // namespace zelvane::print
