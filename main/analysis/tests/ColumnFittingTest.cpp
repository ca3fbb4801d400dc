#include "main/analysis/ColumnFitting.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

// A treasury-like sheet: labels in column 1, figures of different lengths in columns 2..20, the
// range MAXS_COL on row 5 and the sample row 193.
class FittingTest : public app::shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    FBook = std::make_unique<sheet::TBook>();
    FBook->SetSheetName(1, QStringLiteral("Feuil1"));
    FBook->SetText(5, 1, QStringLiteral("Libellé"));
    for (int c = 2; c <= 20; ++c) {
      FBook->SetNumber(5, c, c % 2 ? 1234567.0 : 12.0);
      FBook->SetNumber(193, c, 1.0);
    }
    FBook->SetText(3, 5, QStringLiteral("a rather long heading text"));
    FBook->DefineName(QStringLiteral("MAXS_COL"), QStringLiteral("Feuil1!$B$5:$T$5"));
    FView = std::make_unique<sheet::view::TBookView>();
    FView->resize(900, 400);
    FView->Attach(FBook.get());
    FContext.ForecastModule = FContext.HistoryModule = true;
    FContext.ClientWidth = FContext.ControlWidth = 900;
    FContext.ScreenWidth = 1280;
  }
  void TearDown() override {
    FView.reset();
    FBook.reset();
    TShellTest::TearDown();
  }
  // The pixels the span 1..last takes with the heading and the scroll bar.
  int SpanPixels(int last) const {
    return FView->RangeWidthPixels(1, last) + (FView->ShowRowHeading() ? FView->Geometry().HeadingWidth : 0) +
           FContext.ScrollBarWidth;
  }

  std::unique_ptr<sheet::TBook> FBook;
  std::unique_ptr<sheet::view::TBookView> FView;
  TFitContext FContext;
};

TEST(TreasurySpan, LastMonthlyColumnByModeScreenAndTotals) {
  struct Case {
    bool Automatic;
    int Months, Screen;
    bool TotalsHidden;
    int Last;
  } cases[] = {
      {true, 0, 1280, false, 11}, {true, 0, 1280, true, 13}, {true, 0, 1279, false, 10},
      {true, 0, 1024, false, 10}, {true, 0, 1023, false, 9}, {false, 12, 800, false, 20}, {false, 1, 1280, true, 9},
  };
  for (const Case& c : cases) {
    TFitContext context;
    context.TreasuryAutomatic = c.Automatic;
    context.TreasuryMonths = c.Months;
    context.ScreenWidth = c.Screen;
    EXPECT_EQ(TreasuryLastColumn(context, c.TotalsHidden), c.Last) << c.Screen << " " << c.Months;
  }
}

TEST_F(FittingTest, TreasurySpanFillsTheWindowWithEvenOddAndMonthlyWidths) {
  FitTreasuryColumns(*FView, FContext);
  EXPECT_NEAR(SpanPixels(11), FContext.ClientWidth, 2);
  // Even and odd columns up to 8 share their widths; the months share one.
  EXPECT_EQ(FBook->ColWidthTwips(2), FBook->ColWidthTwips(4));
  EXPECT_EQ(FBook->ColWidthTwips(3), FBook->ColWidthTwips(7));
  EXPECT_NE(FBook->ColWidthTwips(2), FBook->ColWidthTwips(3));
  for (int c = 10; c <= 20; ++c) EXPECT_EQ(FBook->ColWidthTwips(c), FBook->ColWidthTwips(9)) << c;
  // A second fit changes nothing.
  const int label = FBook->ColWidthTwips(1);
  FitTreasuryColumns(*FView, FContext);
  EXPECT_EQ(FBook->ColWidthTwips(1), label);
}

TEST_F(FittingTest, MinimumLabelWidthInANarrowWindow) {
  FContext.ClientWidth = 150;
  FContext.ValMinColLib = 1500;
  FitTreasuryColumns(*FView, FContext);
  EXPECT_EQ(FBook->ColWidthTwips(1), 1500);
}

TEST_F(FittingTest, HiddenColumnKeepsItsWidthAndAllHiddenSpanFitsNothing) {
  FBook->SetColWidthTwips(4, 4, 777);
  FBook->SetColHidden(4, 4, true);
  FitTreasuryColumns(*FView, FContext);
  FBook->SetColHidden(4, 4, false);
  EXPECT_EQ(FBook->ColWidthTwips(4), 777);
  FBook->SetColHidden(4, 4, true);

  // Every column of the span hidden: no width to share, nothing divided by zero.
  FBook->SetColWidthTwips(1, 1, 999);
  FBook->SetColHidden(2, 11, true);
  FBook->SetColHidden(1, 1, true);
  FitTreasuryColumns(*FView, FContext);
  FBook->SetColHidden(1, 1, false);
  EXPECT_EQ(FBook->ColWidthTwips(1), 999);
}

TEST_F(FittingTest, PrintRunUsesThePageWidth) {
  FContext.PrintRun = true;
  FContext.PrinterWidth = 700;
  FBook->SetColWidthTwips(1, 1, 3000);
  FitTreasuryColumns(*FView, FContext);
  const int printed = FBook->ColWidthTwips(1);
  FContext.PrintRun = false;
  FContext.ClientWidth = 700;
  FBook->SetColWidthTwips(1, 1, 3000);
  FitTreasuryColumns(*FView, FContext);
  EXPECT_EQ(FBook->ColWidthTwips(1), printed);
  EXPECT_EQ(GetFitWidth(FContext, 123), 123);
}

TEST_F(FittingTest, NothingInDeveloperModeOutsideTheWorkspaceOrWithoutTheRange) {
  FBook->SetColWidthTwips(1, 1, 2222);
  FContext.DeveloperMode = true;
  FitTreasuryColumns(*FView, FContext);
  FContext.DeveloperMode = false;
  FContext.InActiveWorkspace = false;
  FitTreasuryColumns(*FView, FContext);
  FContext.InActiveWorkspace = true;
  FContext.ForecastModule = false;
  FitTreasuryColumns(*FView, FContext);
  FContext.ForecastModule = true;
  FBook->DeleteName(QStringLiteral("MAXS_COL"));
  FitTreasuryColumns(*FView, FContext);
  EXPECT_EQ(FBook->ColWidthTwips(1), 2222);
  EXPECT_FALSE(app::ShellFlags().BulkOperation);
  EXPECT_TRUE(app::ShellFlags().SelectionEvents);
}

TEST_F(FittingTest, ComponentsUseTheScreenBeforeAnyDossierWasShown) {
  FBook->DefineName(QStringLiteral("CA_MAXS_COL"), QStringLiteral("Feuil1!$B$5:$H$5"));
  FContext.DossierShown = false;
  FContext.ScreenClientWidth = 1200;
  FitComponentsColumns(*FView, FContext);
  EXPECT_NEAR(SpanPixels(8), 1200, 2);
  FContext.DossierShown = true;
  FitComponentsColumns(*FView, FContext);
  EXPECT_NEAR(SpanPixels(8), 900, 2);
}

TEST_F(FittingTest, HistoryFitGivesTheDataColumnsOneWidthAndTheLabelTheRest) {
  FBook->DefineName(QStringLiteral("MAXS_COL"), QStringLiteral("Feuil1!$C$5:$E$5"));
  FitHistoColumns(*FView, FContext);
  EXPECT_EQ(FBook->ColWidthTwips(3), FBook->ColWidthTwips(4));
  EXPECT_EQ(FBook->ColWidthTwips(3), FBook->ColWidthTwips(5));
  const int wt = FBook->RangeRect(1, 2, 1, 5).Width;
  const int expected = (900 - FContext.ScrollThumbWidth) * 1440 / 96 - wt;
  EXPECT_EQ(FBook->ColWidthTwips(1), expected);
}

// The history's change columns (nothing on the range's row, where each year has its figure) keep
// the width of what they show, with room for a share of "100,0%", instead of the years'; the labels
// take what they leave, and a label longer than its column wraps in its cell, its row as tall as
// its lines, while a row whose label fits keeps its height.
TEST_F(FittingTest, HistoryChangeColumnsLeaveTheYearsWidthToTheLabels) {
  FBook->DefineName(QStringLiteral("MAXS_COL"), QStringLiteral("Feuil1!$C$5:$G$5"));
  FBook->ClearRange(1, sheet::TArea{5, 6, FBook->LastRow(), 7}, sheet::clAll);
  FBook->SetNumber(5, 3, 1234567890.0);
  FBook->SetText(4, 6, QStringLiteral("N-1/N-2"));
  FBook->SetText(4, 7, QStringLiteral("N/N-1"));
  sheet::TCellFormat percent = FBook->CellFormat(1, 30, 6);
  percent.NumberFormat = QStringLiteral("+0.0%;-0.0%");
  FBook->SetCellFormat(1, sheet::TArea{30, 6, 30, 7}, percent);
  FBook->SetNumber(30, 6, 0.1);
  const QString longLabel = QStringLiteral("Sonstige Verbindlichkeiten gegenüber verbundenen Unternehmen und gegenüber "
                                           "Unternehmen, mit denen ein Beteiligungsverhältnis besteht");
  FBook->SetText(20, 1, longLabel);
  FBook->SetText(20, 2, QStringLiteral("AB"));
  FBook->SetText(21, 1, QStringLiteral("Kasse"));
  FBook->SetText(21, 2, QStringLiteral("AC"));
  const int oneLine = FBook->RowHeight(21);
  FitHistoColumns(*FView, FContext);
  const int year = FBook->ColWidthTwips(3);
  EXPECT_EQ(FBook->ColWidthTwips(4), year);
  EXPECT_EQ(FBook->ColWidthTwips(5), year);
  for (int c : {6, 7}) {
    EXPECT_LT(FBook->ColWidthTwips(c), year) << c;
    EXPECT_GT(FBook->ColWidthTwips(c), 0) << c;
  }
  // Room for a share: the change filling in later moves no column.
  const int change = FBook->ColWidthTwips(6);
  FBook->SetNumber(30, 6, 0.999);
  FContext.KeepLabelColumn = true;
  FitHistoColumns(*FView, FContext);
  EXPECT_EQ(FBook->ColWidthTwips(6), change);
  FContext.KeepLabelColumn = false;
  FitHistoColumns(*FView, FContext);
  // The label column still takes what the others leave.
  const int wt = FBook->RangeRect(1, 2, 1, 7).Width;
  EXPECT_EQ(FBook->ColWidthTwips(1), (900 - FContext.ScrollThumbWidth) * 1440 / 96 - wt);
  // The long label wraps, its row holding its lines in the cell's width; the short one stays.
  const sheet::TCellFormat wrapped = FBook->CellFormat(1, 20, 1);
  EXPECT_TRUE(wrapped.WrapText);
  QFont font(wrapped.Font.Name);
  font.setPixelSize(wrapped.Font.SizeTwips);
  const QFontMetricsF metrics(font);
  const int room = FBook->ColWidthTwips(1) - 75;
  ASSERT_GT(metrics.horizontalAdvance(longLabel), room);
  EXPECT_GE(FBook->RowHeight(20), metrics.boundingRect(QRectF(0, 0, room, 1e7), Qt::TextWordWrap, longLabel).height());
  EXPECT_FALSE(FBook->CellFormat(1, 21, 1).WrapText);
  EXPECT_EQ(FBook->RowHeight(21), oneLine);
  // A refit after an entry keeps the label column and the wrapped row as they are.
  const int label = FBook->ColWidthTwips(1), tall = FBook->RowHeight(20);
  FContext.KeepLabelColumn = true;
  FitHistoColumns(*FView, FContext);
  EXPECT_EQ(FBook->ColWidthTwips(1), label);
  EXPECT_EQ(FBook->RowHeight(20), tall);
}

TEST_F(FittingTest, ValuationFitSharesWidthsOfAlternateColumns) {
  sheet::TBook book;
  book.SetSheetName(1, QStringLiteral("CorrectifsSIGBilan"));
  book.SetSheet(1);
  book.SetText(12, 3, QStringLiteral("x"));
  book.SetText(12, 5, QStringLiteral("a much longer text here"));
  book.SetText(12, 7, QStringLiteral("yy"));
  book.SetText(14, 4, QStringLiteral("short"));
  book.SetText(14, 8, QStringLiteral("somewhat longer"));
  book.SetText(15, 9, QStringLiteral("end"));
  FitEvaluationColumns(book);
  EXPECT_EQ(book.ColWidthTwips(3), book.ColWidthTwips(5));
  EXPECT_EQ(book.ColWidthTwips(7), book.ColWidthTwips(5));
  EXPECT_EQ(book.ColWidthTwips(4), book.ColWidthTwips(8));
  EXPECT_EQ(book.ColWidthTwips(6), book.ColWidthTwips(8));
  EXPECT_NE(book.ColWidthTwips(3), book.ColWidthTwips(4));
  EXPECT_TRUE(app::ShellFlags().SelectionEvents);
}

} // namespace

namespace {

// Whether the view draws the cell's text whole at its scale, wherever the column lies: a number not
// as "#", a wrapped text within its row.
bool DrawnWhole(const sheet::view::TBookView& view, const sheet::TBook& book, int r, int c) {
  const double f = view.Geometry().PixelsPerTwip();
  const int box = view.Geometry().LeastTextPixels(c);
  const sheet::TCellFormat format = book.CellFormat(book.Sheet(), r, c);
  const QFontMetricsF metrics(analysis::ScreenFont(format.Font, f));
  const QString text = view.ShownText(r, c);
  if (!format.WrapText) return metrics.horizontalAdvance(text) <= box;
  return metrics.boundingRect(QRectF(0, 0, box, 1e7), Qt::TextWordWrap, text).height() <= int(book.RowHeight(r) * f);
}

} // namespace

// At every zoom, each share of the history's change columns shows whole however long ("-1 234,5%"),
// so does a share the refit after an entry brings, and a year's wrapped heading keeps to its one-line
// row.
TEST_F(FittingTest, SharesAndHeadingsShowWholeAtEveryZoom) {
  FBook->DefineName(QStringLiteral("MAXS_COL"), QStringLiteral("Feuil1!$C$5:$G$5"));
  FBook->ClearRange(1, sheet::TArea{3, 3, FBook->LastRow(), 20}, sheet::clAll);
  for (int c = 3; c <= 5; ++c) FBook->SetNumber(5, c, 1000000.0 * c);
  sheet::TCellFormat heading = FBook->CellFormat(1, 4, 3);
  heading.WrapText = true;
  heading.Font.Bold = true;
  FBook->SetCellFormat(1, sheet::TArea{4, 3, 4, 5}, heading);
  for (int c = 3; c <= 5; ++c) FBook->SetText(4, c, QStringLiteral("Geschäftsjahr 31/12/202%1").arg(c - 1));
  sheet::TCellFormat percent = FBook->CellFormat(1, 30, 6);
  percent.NumberFormat = QStringLiteral("#,##0.0%");
  percent.Font.Italic = true;
  FBook->SetCellFormat(1, sheet::TArea{30, 6, 33, 7}, percent);
  struct Case {
    int Scale;
    double Share;
  } cases[] = {{100, -12.345}, {100, 1.0}, {60, -1.01}, {65, 1.0}, {76, -12.345}, {83, -1.01}, {120, 1.0}, {150, -12.345}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Scale);
    SCOPED_TRACE(k.Share);
    FView->SetViewScale(k.Scale);
    FBook->ClearRange(1, sheet::TArea{30, 6, 33, 7}, sheet::clContents);
    FBook->SetNumber(30, 6, k.Share);
    FContext.KeepLabelColumn = false;
    FitHistoColumns(*FView, FContext);
    FBook->SetSheet(1);
    for (int c = 3; c <= 5; ++c) EXPECT_TRUE(DrawnWhole(*FView, *FBook, 4, c)) << FBook->Text(4, c).toStdString();
    EXPECT_TRUE(DrawnWhole(*FView, *FBook, 30, 6)) << FBook->Text(30, 6).toStdString();
    // An entry brings a share in the other change column; the refit keeps the labels' width.
    const int label = FBook->ColWidthTwips(1);
    FBook->SetNumber(31, 7, k.Share * 2);
    FContext.KeepLabelColumn = true;
    FitHistoColumns(*FView, FContext);
    FBook->SetSheet(1);
    EXPECT_TRUE(DrawnWhole(*FView, *FBook, 31, 7)) << FBook->Text(31, 7).toStdString();
    EXPECT_TRUE(DrawnWhole(*FView, *FBook, 30, 6)) << FBook->Text(30, 6).toStdString();
    EXPECT_EQ(FBook->ColWidthTwips(1), label);
  }
}

// A components-like sheet: years in columns 3, 5, 7 with `year` on the range's row 5, shares of
// 100 % in columns 4, 6, 8 on row 30 and room for more on row 31.
void ShareColumns(sheet::TBook& book, const std::function<void(int col)>& year) {
  book.DefineName(QStringLiteral("CA_MAXS_COL"), QStringLiteral("Feuil1!$C$5:$H$5"));
  book.ClearRange(1, sheet::TArea{3, 3, book.LastRow(), 20}, sheet::clAll);
  sheet::TCellFormat percent = book.CellFormat(1, 30, 4);
  percent.NumberFormat = QStringLiteral("0.0%;-0.0%;");
  percent.Font.Italic = true;
  for (int c : {4, 6, 8}) {
    year(c - 1);
    book.SetCellFormat(1, sheet::TArea{30, c, 31, c}, percent);
    book.SetNumber(30, c, 1.0);
  }
}

// A column of shares keeps room from the start for a share with its sign: the shares an entry turns
// negative ("-135,8%") move no column under the mouse.
TEST_F(FittingTest, ASignedShareAnEntryBringsMovesNoColumn) {
  ShareColumns(*FBook, [this](int c) { FBook->SetNumber(5, c, 2256000.0); });
  FitComponentsColumns(*FView, FContext);
  std::vector<int> before;
  for (int c = 1; c <= 8; ++c) before.push_back(FBook->ColWidthTwips(c));
  const double shares[] = {-1.358, -1.156, -1.851};
  for (int i = 0; i < 3; ++i) FBook->SetNumber(31, 4 + 2 * i, shares[i]);
  FContext.KeepLabelColumn = true;
  FitComponentsColumns(*FView, FContext);
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(FBook->ColWidthTwips(c), before[std::size_t(c - 1)]) << c;
  for (int c : {4, 6, 8}) EXPECT_TRUE(DrawnWhole(*FView, *FBook, 31, c)) << FBook->Text(31, c).toStdString();
}

// In a view that shortens the shares of a thousand per cent or more, the shares of a small
// turnover that an entry brings move no column and show whole; a figure beyond the figures' room
// that an entry brings, in a view that cannot scroll sideways, leaves the last column inside the
// window, the labels giving way.
TEST_F(FittingTest, SharesOfASmallTurnoverMoveNoColumnAndTheLastColumnStaysInTheWindow) {
  FView->SetCompactShares(true);
  FView->SetShowHScrollBar(sheet::view::smOff);
  ShareColumns(*FBook, [this](int c) {
    FBook->SetText(5, c, QStringLiteral("Année N+%1").arg((c - 1) / 2));
    FBook->SetNumber(30, c, 5000.0);
  });
  FitComponentsColumns(*FView, FContext);
  std::vector<int> before;
  for (int c = 1; c <= 8; ++c) before.push_back(FBook->ColWidthTwips(c));
  ASSERT_LE(SpanPixels(8), FContext.ClientWidth + 1);
  FContext.KeepLabelColumn = true;
  for (const double share : {-1.358, 9.9994, -9.9994, -9.9995, 18.0, -26.825, -1e6}) {
    SCOPED_TRACE(share);
    for (int c : {4, 6, 8}) FBook->SetNumber(31, c, share * c / 4);
    FitComponentsColumns(*FView, FContext);
    FBook->SetSheet(1);
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(FBook->ColWidthTwips(c), before[std::size_t(c - 1)]) << c;
    for (int c : {4, 6, 8}) EXPECT_TRUE(DrawnWhole(*FView, *FBook, 31, c)) << FView->ShownText(31, c).toStdString();
  }
  FBook->SetNumber(31, 7, -123456789012.0);
  FitComponentsColumns(*FView, FContext);
  FBook->SetSheet(1);
  EXPECT_TRUE(DrawnWhole(*FView, *FBook, 31, 7));
  EXPECT_LE(SpanPixels(8), FContext.ClientWidth + 1);
  EXPECT_LT(FBook->ColWidthTwips(1), before[0]);
}
