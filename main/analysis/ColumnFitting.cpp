#include "main/analysis/ColumnFitting.h"

#include "main/analysis/ColumnScreenWidths.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/PeriodColumns.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"

#include <QFont>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <vector>

namespace zelvane::analysis {

namespace {

constexpr int kFittedCols = 44;
constexpr int kMaxRounds = 40;
constexpr int kStartWidth = 100;
constexpr int kLastAnnualCol = 15; // the last forecast period's share
constexpr int kLeastAnnualLabel = 2880; // twips: the annual labels' least width, wrapped beyond it
constexpr int kLeastAnnualZoom = 50;    // percent

bool Fitted(const TColumnVisible& visible, int c) { return c >= 1 && c <= kFittedCols && visible[std::size_t(c)]; }

// How the data columns of an operation are measured and applied.
enum class TMeasure { EvenOdd, OneWidth, Treasury };

struct TFitPlan {
  QString Range;
  std::vector<int> SampleRows; // before the range's first row
  TMeasure Measure = TMeasure::EvenOdd;
  // The last column of the span that fills the width, from the range's last column.
  std::function<int(int rangeLast)> LastCol;
  int Available = 0; // pixels
  bool AnnualMasked = false; // the annual fit in display mode 1: columns 9..15 of the first row
  bool HalfCol4 = false;     // the annual fit leaves half of column 4
  bool LabelsWhole = true;   // the label column grows to its widest label (else long labels wrap)
  bool FiguresRoom = false;  // the figure columns keep room for tens of millions from the start
};

// The shell's state a fit changes, put back on every way out.
class TFitSession {
public:
  TFitSession(sheet::TBook& book, int sheet) : FBook(book), FSheet(book.Sheet()) {
    app::TShellFlags& f = app::ShellFlags();
    FBulk = f.BulkOperation;
    FEvents = f.SelectionEvents;
    f.BulkOperation = true;
    f.SelectionEvents = false;
    app::SaveViewPosition(book, FPosition);
    book.SetSheet(sheet);
  }
  ~TFitSession() {
    try {
      FBook.SetSheet(FSheet);
      app::RestoreViewPosition(FBook, FPosition);
    } catch (const std::exception& e) {
      app::DebugTrace(QString::fromUtf8(e.what()));
    }
    app::ShellFlags().SelectionEvents = FEvents;
    app::ShellFlags().BulkOperation = FBulk;
  }
  TFitSession(const TFitSession&) = delete;
  TFitSession& operator=(const TFitSession&) = delete;

private:
  sheet::TBook& FBook;
  int FSheet;
  bool FBulk = false, FEvents = true;
  app::TViewPosition FPosition;
};

// The first row and the column span of a named range (or of its first row's columns 9..15).
bool RangeSpan(sheet::TBook& book, const QString& name, bool annualMasked, int& r0, int& c1, int& c2) {
  if (!book.NameExists(name)) {
    app::DebugTrace(QStringLiteral("column fitting: no range %1").arg(name));
    return false;
  }
  book.SetSelection(name);
  r0 = book.SelStartRow();
  c1 = book.SelStartCol();
  c2 = book.SelEndCol();
  if (annualMasked) {
    c1 = 9;
    c2 = 15;
  }
  return true;
}

void Measure(const sheet::TBook& book, const TColumnVisible& visible, TMeasure measure, int c1, int c2, int& even,
             int& odd, int& one) {
  switch (measure) {
  case TMeasure::EvenOdd: MeasureEvenOddColWidths(book, visible, c1, c2, even, odd); break;
  case TMeasure::OneWidth: MeasureMaxColWidth(book, visible, c1, c2, one); break;
  case TMeasure::Treasury:
    MeasureEvenOddColWidths(book, visible, c1, std::min(8, c2), even, odd);
    MeasureMaxColWidth(book, visible, std::max(9, c1), c2, one);
    break;
  }
}

void Apply(sheet::TBook& book, const TColumnVisible& visible, TMeasure measure, int c1, int c2, int even, int odd, int one) {
  switch (measure) {
  case TMeasure::EvenOdd: ApplyEvenOddColWidths(book, visible, c1, c2, even, odd); break;
  case TMeasure::OneWidth: ApplyColWidth(book, visible, c1, c2, one); break;
  case TMeasure::Treasury:
    ApplyEvenOddColWidths(book, visible, c1, std::min(8, c2), even, odd);
    ApplyColWidth(book, visible, std::max(9, c1), c2, one);
    break;
  }
}

// `fixedShares`: the share columns whose figures below the range's row are not fitted, their
// reserve holding every share the view shows.
void MeasureAndApply(sheet::TBook& book, const TColumnVisible& visible, TMeasure measure, const std::vector<int>& rows,
                     int c1, int c2, const std::vector<int>& fixedShares) {
  int even = 0, odd = 0, one = 0;
  for (int row : rows) {
    AutoFitColumnsOnRow(book, visible, row, c1, c2);
    Measure(book, visible, measure, c1, c2, even, odd, one);
  }
  Apply(book, visible, measure, c1, c2, even, odd, one);
  // The headings down to the range's row and the figures below it only grow a column (no "#" and
  // no cut heading on screen), its pair following it.
  const int r0 = rows.back();
  book.AutoFitCols(1, c1, r0, c2, true);
  if (book.LastRow() > r0) {
    int from = c1;
    for (int c = c1; c <= c2 + 1; ++c) {
      if (c <= c2 && std::find(fixedShares.begin(), fixedShares.end(), c) == fixedShares.end()) continue;
      if (from < c) book.AutoFitCols(r0 + 1, from, book.LastRow(), c - 1, true, true);
      from = c + 1;
    }
  }
  Measure(book, visible, measure, c1, c2, even, odd, one);
  Apply(book, visible, measure, c1, c2, even, odd, one);
}

// Steps shared by the components, factors, annual, presentation and treasury fits.
void CommonFit(sheet::view::TBookView& view, const TFitContext& context, const TFitPlan& plan) {
  sheet::TBook* book = view.Book();
  if (!book) return;
  TFitSession session(*book, view.Sheet());
  try {
    book->SetColWidthUnits(sheet::cuTwips);
    int r0 = 0, c1 = 0, c2 = 0;
    if (!RangeSpan(*book, plan.Range, plan.AnnualMasked, r0, c1, c2)) return;
    c1 = std::max(c1, 2); // the labels are no data column, wherever the range starts
    if (c1 > c2) return;
    const int spanBefore = view.RangeWidthPixels(1, plan.LastCol(c2));
    TColumnVisible visible{};
    FillColumnVisible(*book, c1, c2, visible);
    ApplyColWidth(*book, visible, c1, c2, kStartWidth);
    // A column that shows nothing stays at the start width instead of taking its pair's, unless it
    // holds shares: it keeps their room from the start, so that the shares an entry brings move no
    // column under the mouse.
    std::vector<std::pair<int, int>> shares; // column, least width
    for (int c = c1; c <= std::min(c2, kFittedCols); ++c) {
      if (!visible[std::size_t(c)]) continue;
      const int share = ShareWidth(*book, c, r0);
      if (share > 0) shares.emplace_back(c, share);
      else if (ShowsNothing(*book, c)) visible[std::size_t(c)] = false;
    }
    std::vector<int> rows = plan.SampleRows;
    rows.push_back(r0);
    // A view that shortens the shares beyond "-999,9%" shows none wider than their reserve: those
    // columns keep one width whatever the figures typed (the printed page shows every share whole).
    std::vector<int> fixedShares;
    if (view.CompactShares() && !context.PrintRun)
      for (const auto& share : shares) fixedShares.push_back(share.first);
    MeasureAndApply(*book, visible, plan.Measure, rows, c1, c2, fixedShares);
    for (const auto& [c, least] : shares)
      if (book->ColWidthTwips(c) < least) book->SetColWidthTwips(c, c, least);
    if (plan.FiguresRoom) {
      for (int c = c1; c <= std::min(c2, kFittedCols); ++c)
        if (visible[std::size_t(c)])
          if (const int least = FigureWidth(*book, c, r0 + 1); book->ColWidthTwips(c) < least) book->SetColWidthTwips(c, c, least);
      int even = 0, odd = 0, one = 0;
      Measure(*book, visible, plan.Measure, c1, c2, even, odd, one);
      Apply(*book, visible, plan.Measure, c1, c2, even, odd, one);
    }
    if (!context.PrintRun && GrowToScreen(*book, view, c1, std::min(c2, kFittedCols), r0)) {
      // The pairs that grew on screen keep their common width.
      int even = 0, odd = 0, one = 0;
      Measure(*book, visible, plan.Measure, c1, c2, even, odd, one);
      Apply(*book, visible, plan.Measure, c1, c2, even, odd, one);
    }
    int available = plan.Available;
    if (plan.HalfCol4) available -= view.RangeWidthPixels(4, 4) / 2;
    // After an entry the labels keep their width, unless the columns grew and the view, which
    // cannot scroll sideways, would now cut its last column.
    const int heading = view.ShowRowHeading() ? view.Geometry().HeadingWidth : 0;
    const int span = view.RangeWidthPixels(1, plan.LastCol(c2));
    const bool cut = view.ShowHScrollBar() == sheet::view::smOff && span > spanBefore &&
                     span + heading + context.ScrollBarWidth > available;
    if (!context.KeepLabelColumn || cut)
      FitLabelColumn(*book, view, plan.LastCol(c2), available, context.AjustColManuel, context.ValMinColLib,
                     context.ScrollBarWidth);
    if (!context.KeepLabelColumn && plan.LabelsWhole) KeepLabelsWhole(*book, view, plan.LastCol(c2), plan.Available);
    WrapLongLabels(*book);
  } catch (const std::exception& e) {
    app::DebugTrace(QStringLiteral("column fitting %1: %2").arg(plan.Range, QString::fromUtf8(e.what())));
  }
}

bool MayFit(const TFitContext& context) { return !context.DeveloperMode && context.InActiveWorkspace; }

int LastOfRange(int rangeLast) { return rangeLast; }

} // namespace

QFont ScreenFont(const sheet::TFont& font, double pxPerTwip) {
  QFont q(font.Name);
  q.setPixelSize(std::max(1, int(std::lround(font.SizeTwips * pxPerTwip))));
  q.setBold(font.Bold);
  q.setItalic(font.Italic);
  return q;
}

int GetFitWidth(const TFitContext& context, int deflt) { return context.PrintRun ? context.PrinterWidth : deflt; }

bool IsEvenColumn(int col) { return col % 2 == 0; }

void FillColumnVisible(const sheet::TBook& book, int c1, int c2, TColumnVisible& visible) {
  for (int c = std::max(1, c1); c <= std::min(c2, kFittedCols); ++c) visible[std::size_t(c)] = !book.ColHidden(c);
}

void AutoFitColumnsOnRow(sheet::TBook& book, const TColumnVisible& visible, int row, int c1, int c2) {
  if (row < 1) return;
  for (int c = c1; c <= c2; ++c)
    if (Fitted(visible, c)) book.AutoFitCols(row, c, row, c, false);
}

void MeasureMaxColWidth(const sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int& width) {
  for (int c = c1; c <= c2; ++c)
    if (Fitted(visible, c)) width = std::max(width, book.ColWidthTwips(c));
}

void MeasureEvenOddColWidths(const sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int& even, int& odd) {
  for (int c = c1; c <= c2; ++c)
    if (Fitted(visible, c)) (IsEvenColumn(c) ? even : odd) = std::max(IsEvenColumn(c) ? even : odd, book.ColWidthTwips(c));
}

void ApplyColWidth(sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int width) {
  for (int c = c1; c <= c2; ++c)
    if (Fitted(visible, c)) book.SetColWidthTwips(c, c, width);
}

void ApplyEvenOddColWidths(sheet::TBook& book, const TColumnVisible& visible, int c1, int c2, int even, int odd) {
  for (int c = c1; c <= c2; ++c)
    if (Fitted(visible, c)) book.SetColWidthTwips(c, c, IsEvenColumn(c) ? even : odd);
}

int TreasuryLastColumn(const TFitContext& context, bool annualTotalsHidden) {
  if (!context.TreasuryAutomatic) return context.TreasuryMonths + 8;
  const int base = annualTotalsHidden ? 3 : 1;
  if (context.ScreenWidth < 1024) return base + 8;
  if (context.ScreenWidth < 1280) return base + 9;
  return base + 10;
}

void FitLabelColumn(sheet::TBook& book, const sheet::view::TBookView& view, int lastCol, int available, int adjust,
                    int minimum, int scrollBar) {
  if (lastCol < 1 || book.ColHidden(1)) return;
  const int heading = view.ShowRowHeading() ? view.Geometry().HeadingWidth : 0; // pixels, at the view's scale
  std::vector<std::pair<int, long long>> tried; // label width, span in pixels
  for (int round = 0; round < kMaxRounds; ++round) {
    const long long wp = view.RangeWidthPixels(1, lastCol);
    const long long wt = book.RangeRect(1, 1, 1, lastCol).Width;
    if (wp <= 0 || wt <= 0) return; // a span of hidden columns: nothing to share
    const int current = book.ColWidthTwips(1);
    tried.emplace_back(current, wp);
    const long long room = (available - wp - scrollBar - heading) * wt / wp;
    const int width = int(std::max<long long>(room + current + adjust - 15, minimum));
    if (width == current) return;
    // The pixels' rounding may leave no width that gives itself again: the widths then come round.
    // The widest of that round among those of the narrowest span, whatever width the fit started from.
    if (const auto again = std::find_if(tried.begin(), tried.end(), [width](const auto& t) { return t.first == width; });
        again != tried.end()) {
      const long long narrowest = std::min_element(again, tried.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->second;
      int best = -1;
      for (auto t = again; t != tried.end(); ++t)
        if (t->second == narrowest) best = std::max(best, t->first);
      if (best != current) book.SetColWidthTwips(1, 1, std::max(best, 0));
      return;
    }
    book.SetColWidthTwips(1, 1, std::max(width, 0));
    if (std::max(width, 0) == current) return;
  }
}

void FitComponentsColumns(sheet::view::TBookView& view, const TFitContext& context) {
  if (!MayFit(context) || !context.ForecastModule || !view.Book()) return;
  if (view.Sheet() != 1) view.SetSheet(1);
  const int width = context.DossierShown ? GetFitWidth(context, context.ControlWidth) : context.ScreenClientWidth;
  TFitPlan plan{QStringLiteral("CA_MAXS_COL"), {2, 3}, TMeasure::EvenOdd, LastOfRange, width};
  plan.FiguresRoom = true; // the first turnover typed widens no year (German headings are narrower than it)
  CommonFit(view, context, plan);
}

void FitFactorsColumns(sheet::view::TBookView& view, const TFitContext& context) {
  if (!MayFit(context) || !context.ForecastModule || view.Sheet() != 3) return;
  TFitPlan plan{QStringLiteral("FG_MAXS_COL"), {2, 3}, TMeasure::EvenOdd, LastOfRange, GetFitWidth(context, context.ClientWidth)};
  plan.FiguresRoom = true; // the results at the foot follow every entry
  CommonFit(view, context, plan);
}

void FitAnnualColumns(sheet::view::TBookView& view, const TFitContext& context) {
  if (!MayFit(context) || view.Sheet() != 1) return;
  const bool masked = context.DisplayMode == 1;
  sheet::TBook* book = view.Book();
  if (!book) return;
  // The periods without a figure leave the screen, as they leave the page; every period shown fits
  // in the window, the labels taking what they leave.
  const bool moved = app::ShowFilledPeriods(*book, context.DisplayMode, view.FirstScrollRow(), view.MaxRow(), false);
  TFitPlan plan{QStringLiteral("MAXS_COL"), {}, TMeasure::EvenOdd,
                [book, masked, &context](int) {
                  if (!context.EveryPeriod) return masked ? kLastAnnualCol : 9;
                  int last = kLastAnnualCol;
                  while (last > 4 && book->ColHidden(last)) --last;
                  return last;
                },
                GetFitWidth(context, context.ClientWidth)};
  plan.AnnualMasked = masked;
  plan.HalfCol4 = context.ForecastModule && context.DisplayMode != 2;
  plan.LabelsWhole = false; // the last year's column shows whole; long labels wrap
  // On screen, when the labels would be left less than their least width the view zooms out
  // (from the zoom the window was given) until every period shows; never during an entry's refit.
  const bool zoom = context.EveryPeriod && !context.PrintRun && !context.KeepLabelColumn;
  const int given = context.Zoom > 0 ? context.Zoom : view.ViewScale();
  if (zoom && view.ViewScale() != given) view.SetViewScale(given);
  CommonFit(view, context, plan);
  for (int round = 0; zoom && round < 4 && !book->ColHidden(1); ++round) {
    const int label = view.RangeWidthPixels(1, 1);
    const int least = std::max(int(std::lround(double(kLeastAnnualLabel) * label / std::max(1, book->ColWidthTwips(1)))),
                               WidestLabelWord(*book, view));
    if (label >= least) break;
    const int others = view.RangeWidthPixels(2, plan.LastCol(kLastAnnualCol));
    const int heading = view.ShowRowHeading() ? view.Geometry().HeadingWidth : 0;
    const int room = plan.Available - context.ScrollBarWidth - heading - (plan.HalfCol4 ? view.RangeWidthPixels(4, 4) / 2 : 0);
    if (others <= 0 || room <= 0) break;
    const int scale = view.ViewScale();
    const int next = std::clamp(int(scale * double(room) / (others + least)), kLeastAnnualZoom, scale - 1);
    if (next >= scale) break;
    view.SetViewScale(next);
    CommonFit(view, context, plan);
  }
  // The active cell and the first column shown never stay in a period gone from the screen.
  const int first = view.FixedCol() + std::max(view.FixedCols(), 0);
  // When every period shows, from the first.
  const bool whole = context.EveryPeriod && view.RangeWidthPixels(1, plan.LastCol(kLastAnnualCol)) + context.ScrollBarWidth <= plan.Available;
  if ((moved || whole || book->ColHidden(view.LeftCol())) && view.LeftCol() != first) view.SetLeftCol(first);
  if (view.Col() >= first && book->ColHidden(view.Col())) {
    int col = view.Col();
    while (col <= view.MaxCol() && book->ColHidden(col)) ++col;
    if (col > view.MaxCol())
      for (col = view.Col(); col > first && book->ColHidden(col);) --col;
    view.SetActiveCell(view.Row(), col);
  }
}

void FitPresentationColumns(sheet::view::TBookView& view, const TFitContext& context) {
  if (!MayFit(context) || !context.TrevixModule || !view.Book()) return;
  if (view.Book()->SheetName(view.Sheet()).compare(QString::fromUtf8("Présentation"), Qt::CaseInsensitive) != 0) return;
  CommonFit(view, context,
            {QStringLiteral("MAXS_COL"), {3, 4, 5}, TMeasure::OneWidth, LastOfRange, GetFitWidth(context, context.ClientWidth)});
}

void FitTreasuryColumns(sheet::view::TBookView& view, const TFitContext& context) {
  if (!MayFit(context) || !context.ForecastModule || view.Sheet() != 1 || !view.Book()) return;
  sheet::TBook* book = view.Book();
  CommonFit(view, context,
            {QStringLiteral("MAXS_COL"), {193}, TMeasure::Treasury,
             [&context, book](int) { return TreasuryLastColumn(context, book->ColHidden(3)); },
             GetFitWidth(context, context.ClientWidth)});
}

void FitHistoColumns(sheet::view::TBookView& view, const TFitContext& context) {
  sheet::TBook* book = view.Book();
  if (!MayFit(context) || !context.HistoryModule || view.Sheet() != 1 || !book) return;
  TFitSession session(*book, view.Sheet());
  try {
    book->SetColWidthUnits(sheet::cuTwips);
    int r0 = 0, c1 = 0, c2 = 0;
    if (!RangeSpan(*book, QStringLiteral("MAXS_COL"), false, r0, c1, c2)) return;
    // The labels (column 1) and the box codes (column 2) are no year columns, wherever the range starts.
    c1 = std::max(c1, 3);
    if (c1 > c2) return;
    TColumnVisible visible{};
    FillColumnVisible(*book, c1, c2, visible);
    ApplyColWidth(*book, visible, c1, c2, kStartWidth);
    // A year column is never narrower than what it shows: the sample rows 3 to 5, the headings and
    // closing dates down to the row after the range, then the figures below (grown only).
    const int heads = std::max(r0 + 1, 5);
    book->AutoFitCols(1, c1, heads, c2);
    if (book->LastRow() > heads) book->AutoFitCols(heads + 1, c1, book->LastRow(), c2, true, true);
    // A column with nothing on the range's row (the changes; a year has its closing date there, or
    // its formula) is no year: it keeps the width of what it shows, with room for a share of
    // "100,0%" so that an entry moves nothing; the labels take the rest.
    for (int c = c1; c <= std::min(c2, kFittedCols); ++c) {
      if (!visible[std::size_t(c)] || !book->Entry(r0, c).isEmpty()) continue;
      visible[std::size_t(c)] = false;
      if (const int share = ShareWidth(*book, c, heads + 1); book->ColWidthTwips(c) < share) book->SetColWidthTwips(c, c, share);
    }
    int one = 0;
    MeasureMaxColWidth(*book, visible, c1, c2, one);
    for (int c = c1; c <= c2; ++c)
      if (Fitted(visible, c)) one = std::max(one, YearWidth(*book, c, r0, heads + 1));
    ApplyColWidth(*book, visible, c1, c2, one);
    if (!context.PrintRun && GrowToScreen(*book, view, c1, std::min(c2, kFittedCols), heads)) {
      one = 0;
      MeasureMaxColWidth(*book, visible, c1, c2, one);
      ApplyColWidth(*book, visible, c1, c2, one);
    }
    const int wt = book->RangeRect(1, std::max(1, c1 - 1), 1, c2).Width;
    // The view's width in twips at its scale, less the columns right of the labels.
    const long long a = (long long)(context.ControlWidth - context.ScrollThumbWidth) * 1440 / context.PixelsPerInch;
    const int scale = std::max(1, view.ViewScale());
    const int width = std::max(int(std::nearbyint(double(a) * 100.0 / scale)) - wt, context.ValMinColLib);
    if (!context.KeepLabelColumn) book->SetColWidthTwips(1, 1, std::max(width, 0));
    // The long labels (German ones pass a hundred characters) wrap in their cell, their row taller.
    WrapLongLabels(*book);
  } catch (const std::exception& e) {
    app::DebugTrace(QStringLiteral("column fitting MAXS_COL: %1").arg(QString::fromUtf8(e.what())));
  }
}

void FitEvaluationColumns(sheet::TBook& book) {
  app::TShellFlags& flags = app::ShellFlags();
  const bool handling = flags.SelectionEvents;
  flags.SelectionEvents = false;
  const int keep = book.Sheet();
  const auto restore = qScopeGuard([&] {
    flags.SelectionEvents = handling;
    try {
      book.SetSheet(keep);
    } catch (const std::exception&) {
    }
  });
  auto onSheet = [&](const char* name) {
    const int s = shared::FindSheetIndexNoCase(&book, QString::fromUtf8(name));
    if (s > book.NumSheets()) return false;
    book.SetSheet(s);
    return true;
  };
  auto fitSelection = [&](const QString& name) {
    if (!book.NameExists(name)) return false;
    book.SetSelection(name);
    book.AutoFitCols(book.SelStartRow(), book.SelStartCol(), book.SelEndRow(), book.SelEndCol());
    return true;
  };
  try {
    if (onSheet("CalculFCF") && book.LastRow() - 1 >= 6) book.AutoFitCols(6, 3, book.LastRow() - 1, 16);
    fitSelection(QStringLiteral("APNNEAjustCols"));
    if (book.NameExists(QStringLiteral("TRIAjustCols"))) {
      book.SetSelection(QStringLiteral("TRIAjustCols"));
      book.SetColWidth(book.SelStartCol(), book.SelEndCol(), 2);
      fitSelection(QStringLiteral("TRIAjustCols"));
      fitSelection(QStringLiteral("APNNEAjustCols"));
    }
    if (onSheet("CorrectifsSIGBilan") && book.LastRow() >= 10) {
      book.AutoFitCols(10, 3, book.LastRow(), 8);
      for (int first : {3, 4}) {
        int widest = 0;
        for (int c = first; c <= 8; c += 2) widest = std::max(widest, book.ColWidthTwips(c));
        for (int c = first; c <= 8; c += 2) book.SetColWidthTwips(c, c, widest);
      }
    }
    if (onSheet("SynthèseValorisations")) {
      const int row = shared::FindCodeRow(&book, QStringLiteral("110000-4000"));
      const int from = shared::FindCodeColumn(&book, QStringLiteral("3000"));
      const int to = shared::FindCodeColumn(&book, QStringLiteral("4000"));
      if (row > 0 && from > 0 && to > 0) book.AutoFitCols(row, from, row, to);
    }
    // Every figure of the valuation sheets shows whole: its column only grows to it.
    for (int s = 1; s <= book.NumSheets(); ++s) {
      book.SetSheet(s);
      if (book.LastRow() >= 1 && book.LastCol() >= 2) book.AutoFitCols(1, 2, book.LastRow(), book.LastCol(), true, true);
    }
  } catch (const std::exception& e) {
    app::DebugTrace(QStringLiteral("FitEvaluationColumns: %1").arg(QString::fromUtf8(e.what())));
  }
}

void FitKindColumns(int kind, sheet::view::TBookView& view, const TFitContext& context) {
  switch (kind) {
  case 1: FitHistoColumns(view, context); break;
  case 2: FitComponentsColumns(view, context); break;
  case 3: FitFactorsColumns(view, context); break;
  case 4: FitAnnualColumns(view, context); break;
  case 5: FitTreasuryColumns(view, context); break;
  case 6:
    if (view.Book()) FitEvaluationColumns(*view.Book());
    break;
  case 7: FitPresentationColumns(view, context); break;
  default: break;
  }
}

} // namespace zelvane::analysis
