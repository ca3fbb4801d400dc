// What a book view shows: frozen panes and sheet tabs, two views of one book, selections from names,
// fitted columns and font widths, display options, the extra colour, window information and short
// shares.
#include "platform/sheet/view/tests/BookViewFixture.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/QtFontMetrics.h"
#include "platform/sheet/view/tests/TestApp.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <QTabBar>
#include <cmath>
#include <gtest/gtest.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;
using test::Press;
using test::Type;
using test::ViewFixture;

// Frozen panes stay with their sheet when the view goes through the other sheets and back.
TEST_F(ViewFixture, FrozenPanesFollowTheirSheet) {
  Book.InsertSheets(2, 1);
  View->SetSheet(1);
  View->SetFixedRows(4);
  View->SetFixedCols(2);
  View->SetSheet(2);
  EXPECT_EQ(View->FixedRows(), 0);
  View->SetFixedRows(1);
  View->SetSheet(1);
  EXPECT_EQ(View->FixedRows(), 4);
  EXPECT_EQ(View->FixedCols(), 2);
  View->SetSheet(2);
  EXPECT_EQ(View->FixedRows(), 1);
  EXPECT_EQ(View->FixedCols(), 0);
}

TEST_F(ViewFixture, SheetTabsFollowTheSheetsAndAreMadeAgainOnlyWhenNamesChange) {
  Book.InsertSheets(2, 2);
  View->SetShowTabs(stBottom);
  QApplication::processEvents();
  auto* tabs = View->findChild<QTabBar*>();
  ASSERT_TRUE(tabs);
  auto names = [&] {
    QStringList list;
    for (int i = 0; i < tabs->count(); ++i) list << tabs->tabText(i);
    return list;
  };
  EXPECT_EQ(names(), (QStringList{Book.SheetName(1), Book.SheetName(2), Book.SheetName(3)}));
  EXPECT_TRUE(tabs->isVisible());
  EXPECT_GT(tabs->geometry().top(), Grid()->geometry().top());
  // Another sheet moves the current tab, once; the tabs stay as they are.
  QSignalSpy moved(tabs, &QTabBar::currentChanged);
  View->SetSheet(3);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.front().front().toInt(), 2);
  EXPECT_EQ(tabs->currentIndex(), 2);
  // A renamed sheet and tabs moved on top: the names again, the sheet kept.
  Book.SetSheetName(2, QStringLiteral("Bilan"));
  View->SetShowTabs(stTop);
  QApplication::processEvents();
  EXPECT_EQ(names(), (QStringList{Book.SheetName(1), QStringLiteral("Bilan"), Book.SheetName(3)}));
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(View->Sheet(), 3);
  EXPECT_TRUE(tabs->isVisible());
  EXPECT_LT(tabs->geometry().top(), Grid()->geometry().top());
  // A sheet added shows at the next refresh; a click on a tab shows its sheet.
  Book.InsertSheets(4, 1);
  View->Refresh();
  EXPECT_EQ(tabs->count(), 4);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(View->Sheet(), 1);
  View->SetShowTabs(stNone);
  EXPECT_FALSE(tabs->isVisible());
}

TEST_F(ViewFixture, TwoViewsKeepTheirOwnPlace) {
  TBookView second;
  second.resize(400, 300);
  second.Attach(&Book);
  second.show();
  Book.InsertSheets(2, 1);
  second.Refresh();
  View->SetActiveCell(20, 3);
  View->SetTopRow(15);
  View->SetViewScale(150);
  EXPECT_EQ(second.Row(), 1);
  EXPECT_EQ(second.TopRow(), 1);
  EXPECT_EQ(second.ViewScale(), 100);
  second.SetSheet(2);
  EXPECT_EQ(View->Sheet(), 1);
  // An entry in one view is in the book the other shows.
  second.SetSheet(1);
  second.SetActiveCell(2, 2);
  second.setFocus();
  Type(second.focusProxy(), "42");
  Press(second.focusProxy(), Qt::Key_Return);
  EXPECT_EQ(Book.Number(1, 2, 2), 42);
  EXPECT_EQ(View->Row(), 20);
  // A sheet deleted under a view leaves it on a sheet that exists.
  second.SetSheet(2);
  Book.DeleteSheets(2, 1);
  second.grab();
  EXPECT_EQ(second.Sheet(), 1);
  Book.InsertSheets(2, 1);
  TBookView::RefreshBook(&Book);
  // Zoom is per sheet.
  View->SetSheet(2);
  EXPECT_EQ(View->ViewScale(), 100);
  View->SetSheet(1);
  EXPECT_EQ(View->ViewScale(), 150);
}

TEST_F(ViewFixture, SelectionFromNamesAndReferences) {
  int changes = 0;
  View->Events.SelChange = [&] { ++changes; };
  Book.DefineName("Zone", "Sheet1!$B$2:$C$4");
  View->SetSelection(QStringLiteral("Zone"));
  EXPECT_EQ(View->Selection(), "B2:C4");
  EXPECT_EQ(View->Row(), 2);
  EXPECT_THROW(View->SetSelection(QStringLiteral("NoSuchName")), ESheetError);
  EXPECT_EQ(View->Selection(), "B2:C4");
  EXPECT_EQ(changes, 1);
}

TEST_F(ViewFixture, FittedColumnsHoldTheTextAsDrawn) {
  const QString text = QStringLiteral("Charges exceptionnelles sur opérations de gestion");
  Book.SetText(1, 1, text);
  Book.AutoFitCols(1, 1, 1, 1);
  TRangeRenderer renderer(Book, 1);
  const double f = PixelsPerTwip(96, 100);
  const QFontMetricsF fm(renderer.FontOf(TFont{}, f));
  EXPECT_GE(Book.ColWidthTwips(1) * f, fm.horizontalAdvance(text));
}

// A width asked again, in the same font or another, is the one the font measures.
TEST(QtFontMetrics, WidthsAskedAgainAreTheFontsOwn) {
  test::App();
  const TQtFontMetrics metrics;
  TFont bold;
  bold.Bold = true;
  TFont large;
  large.SizeTwips = 400;
  const QString texts[] = {QStringLiteral("1 234,56"), QStringLiteral("-98 765 432,10"), QStringLiteral("WWW"), QString()};
  for (int round = 0; round < 2; ++round)
    for (const TFont& font : {TFont{}, bold, large})
      for (const QString& text : texts) {
        QFont q(font.Name);
        q.setPixelSize(font.SizeTwips);
        q.setBold(font.Bold);
        EXPECT_EQ(metrics.TextWidth(font, text), int(std::lround(QFontMetricsF(q).horizontalAdvance(text)))) << text.toStdString();
      }
  EXPECT_GT(metrics.TextWidth(large, texts[2]), metrics.TextWidth(TFont{}, texts[2]));
}

TEST_F(ViewFixture, DisplayOptionsShowInThePicture) {
  QWidget* grid = Grid();
  auto pixel = [&](QPoint viewPoint) { return QColor(grid->grab().toImage().pixel(grid->mapFrom(View.get(), viewPoint))); };
  View->SetActiveCell(3, 3);
  const QRect c3 = View->RangeRect(3, 3, 3, 3);
  const QRect d5 = View->RangeRect(5, 4, 5, 4);
  // The active cell's frame, then none with the selection display off.
  EXPECT_EQ(pixel(QPoint(c3.center().x(), c3.top())), QColor(Qt::black));
  View->SetShowSelections(smOff);
  EXPECT_NE(pixel(QPoint(c3.center().x(), c3.top())), QColor(Qt::black));
  // Grid lines on the last pixel of a cell, then none.
  EXPECT_EQ(pixel(QPoint(d5.center().x(), d5.bottom())), QColor(192, 192, 192));
  View->SetShowGridLines(false);
  EXPECT_EQ(pixel(QPoint(d5.center().x(), d5.bottom())), QColor(Qt::white));
  // Without headings A1 is in the corner; past MaxRow is the extra colour.
  View->SetShowRowHeading(false);
  View->SetShowColHeading(false);
  EXPECT_EQ(View->HitTest(grid->mapTo(View.get(), QPoint(1, 1))).Row, 1);
  EXPECT_EQ(View->HitTest(grid->mapTo(View.get(), QPoint(1, 1))).Col, 1);
  View->SetMaxRow(3);
  View->SetExtraColor(QColor(10, 20, 30));
  const QRect a3 = View->RangeRect(3, 1, 3, 1);
  EXPECT_EQ(pixel(QPoint(a3.center().x(), a3.bottom() + 5)), QColor(10, 20, 30));
  // A larger zoom makes larger cells.
  const int width = View->RangeRect(1, 1, 1, 1).width();
  View->SetViewScale(200);
  EXPECT_NEAR(View->RangeRect(1, 1, 1, 1).width(), 2 * width, 1);
}

// Every pixel of the cell area is painted: headings and cells up to the last row and column in
// view, the extra colour beyond them and nowhere before.
TEST_F(ViewFixture, ExtraColourOnlyBeyondTheCells) {
  const QColor extra(10, 20, 30);
  View->SetExtraColor(extra);
  Book.SetText(2, 2, "Text");
  struct Case { bool Headings; int FixedRows, FixedCols; int MaxRow, MaxCol; } cases[] = {
      {true, 0, 0, kMaxRows, kMaxCols}, // cells to the edges
      {true, 0, 0, 6, 3},
      {true, 2, 1, 6, 3},  // frozen panes
      {false, 2, 1, 6, 3}, // no headings
      {true, 2, 0, 2, 4},  // only frozen rows in view
      {false, 0, 0, 1, 1},
  };
  QWidget* grid = Grid();
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("headings %1, frozen %2x%3, limits %4x%5")
                     .arg(c.Headings).arg(c.FixedRows).arg(c.FixedCols).arg(c.MaxRow).arg(c.MaxCol).toStdString());
    View->SetShowRowHeading(c.Headings);
    View->SetShowColHeading(c.Headings);
    View->SetFixedRows(c.FixedRows);
    View->SetFixedCols(c.FixedCols);
    View->SetMaxRow(c.MaxRow);
    View->SetMaxCol(c.MaxCol);
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta); // what nothing paints over stays magenta
    grid->render(&image);
    // The far edges of the last row and column in view, whole or not; frozen lines when no
    // other line is in view.
    const TViewGeometry& g = View->Geometry();
    const TLine& row = g.Rows().empty() ? g.FrozenRows().back() : g.Rows().back();
    const TLine& col = g.Cols().empty() ? g.FrozenCols().back() : g.Cols().back();
    const int right = col.Pos + col.Size, bottom = row.Pos + row.Size;
    int unpainted = 0, extraInside = 0, extraOutside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor color(image.pixel(x, y));
        unpainted += color == QColor(Qt::magenta);
        if (x < right && y < bottom) {
          extraInside += color == extra;
        } else if (!(c.FixedRows > 0 && y == g.CellsTop() - 1) && !(c.FixedCols > 0 && x == g.CellsLeft() - 1)) {
          ++outside; // the lines under frozen rows and columns run on across
          extraOutside += color == extra;
        }
      }
    EXPECT_EQ(unpainted, 0);
    EXPECT_EQ(extraInside, 0);
    EXPECT_EQ(extraOutside, outside);
  }
}

TEST_F(ViewFixture, WindowInformationChangesWhileTheBookWantsThem) {
  Book.InsertSheets(2, 1);
  std::vector<int> seen;
  View->Events.WindowInfoChanged = [&](TWindowInfoChange what) { seen.push_back(what); };
  auto act = [&] {
    View->SetTopRow(20);
    View->SetLeftCol(3);
    View->resize(600, 400);
    QApplication::processEvents();
    View->SetViewScale(150);
    View->SetViewScale(150); // no change
    View->SetSheet(2);
  };
  act();
  EXPECT_TRUE(seen.empty()); // off by default
  View->SetSheet(1);
  View->SetViewScale(100);
  View->SetTopRow(1);
  View->SetLeftCol(1);
  View->resize(640, 420);
  QApplication::processEvents();
  Book.SetWantAllWindowInfoChanges(true);
  act();
  const std::vector<int> expected{wiScroll, wiScroll, wiResize, wiZoom, wiSheet};
  EXPECT_EQ(seen, expected);
}

// A view that shortens the shares shows a computed share of a thousand per cent or more, either
// sign, as ">999%" or "<-999%"; any other cell as the book formats it, and so does every view
// that was not asked to.
TEST_F(ViewFixture, SharesOfAThousandPerCentOrMoreShowInShort) {
  const QString share = QStringLiteral("0.0%;-0.0%;");
  struct TCase {
    double Value;
    const char* Format; // empty: the share format
    bool Locked;
    const char* Shown;  // with the shares shortened; empty: as the book formats it
  } cases[] = {
      {9.9994, "", true, ""},          {9.9995, "", true, ">999%"},      {-9.9995, "", true, "<-999%"},
      {-26.825, "", true, "<-999%"},   {1e9, "", true, ">999%"},         {0, "", true, ""},
      {-0.5, "", true, ""},            {12.5, "", false, ""},            {12.5, "0.00", true, ""},
      {12.5, "\"%\"0.0", true, ""},   {12.5, "0%", true, ">999%"},
  };
  int row = 0;
  for (const TCase& c : cases) {
    ++row;
    SCOPED_TRACE(row);
    TCellFormat format;
    format.NumberFormat = *c.Format ? QString::fromUtf8(c.Format) : share;
    format.Locked = c.Locked;
    Book.SetCellFormat(1, TArea{row, 2, row, 2}, format);
    Book.SetNumber(row, 2, c.Value);
    View->SetCompactShares(false);
    EXPECT_EQ(View->ShownText(row, 2), Book.Text(row, 2));
    View->SetCompactShares(true);
    EXPECT_EQ(View->ShownText(row, 2), *c.Shown ? QString::fromUtf8(c.Shown) : Book.Text(row, 2));
  }
  // As drawn: the short form where a column of "-999,9%" would show the figure as "#".
  Book.SetColWidthTwips(2, 3, 0);
  Book.SetText(1, 3, QStringLiteral("-999,9%"));
  Book.AutoFitCols(1, 2, 1, 3);
  TCellFormat right;
  right.HAlign = haRight;
  Book.SetCellFormat(1, TArea{4, 3, 4, 3}, right);
  Book.SetText(4, 3, QStringLiteral("<-999%"));
  Book.SetColWidthTwips(2, 2, Book.ColWidthTwips(3));
  View->SetShowGridLines(false);
  // The right part of the cell (right-aligned, the columns may round a pixel apart).
  const int width = std::min(View->RangeRect(4, 2, 4, 2).width(), View->RangeRect(4, 3, 4, 3).width());
  auto cell = [&](int r, int c) {
    const QRect rect = View->RangeRect(r, c, r, c);
    return Grid()->grab(QRect(Grid()->mapFrom(View.get(), rect.topLeft()) + QPoint(rect.width() - width, 0), QSize(width, rect.height())))
        .toImage();
  };
  EXPECT_EQ(cell(4, 2), cell(4, 3));
  View->SetCompactShares(false);
  EXPECT_NE(cell(4, 2), cell(4, 3));
}
