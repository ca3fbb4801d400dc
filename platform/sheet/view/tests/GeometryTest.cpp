#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/view/ViewGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;

namespace {

// 96 dpi at 100 %: a default row is 17 px (255 twips), a default column 87 px (1305 twips).
TViewGeometry Make(const TSheetLayout& layout, QSize viewport = QSize(600, 400)) {
  TViewGeometry g;
  g.Layout = &layout;
  g.MaxRow = kMaxRows;
  g.MaxCol = kMaxCols;
  g.Viewport = viewport;
  g.Update();
  return g;
}

} // namespace

TEST(ViewGeometry, LinesTileWithoutDrift) {
  TSheetLayout layout;
  TViewGeometry g = Make(layout, QSize(2000, 2000));
  // The position of every line is the rounded total of the twips before it.
  for (const TLine& l : g.Rows()) EXPECT_EQ(l.Pos, int(std::lround((l.Index - 1) * 255 / 15.0))) << l.Index;
  for (std::size_t i = 1; i < g.Cols().size(); ++i) EXPECT_EQ(g.Cols()[i].Pos, g.Cols()[i - 1].Pos + g.Cols()[i - 1].Size);
}

// A column draws at least LeastWidthPixels wherever the columns before it leave its left edge, and
// at times a pixel less than WidthPixels: the widths and scales of the annual accounts.
TEST(ViewGeometry, AColumnDrawsAtLeastItsLeastWidthWhereverItLies) {
  bool narrower = false;
  for (const double scale : {50.0, 60.0, 75.0, 100.0, 120.0}) {
    for (int before = 600; before <= 620; ++before) {
      TSheetLayout layout;
      layout.SetColWidth(1, before);
      layout.SetColWidth(2, 853);
      TViewGeometry g = Make(layout, QSize(2000, 200));
      g.Scale = scale;
      g.Update();
      const QRect drawn = g.RangeRect(1, 2, 1, 2);
      SCOPED_TRACE(testing::Message() << scale << " " << before);
      EXPECT_GE(drawn.width(), g.LeastWidthPixels(2));
      EXPECT_LE(g.LeastTextPixels(2), drawn.width() - 2 * CellPadPixels(g.PixelsPerTwip()) - 1);
      narrower = narrower || drawn.width() < g.WidthPixels(2, 2);
    }
  }
  EXPECT_TRUE(narrower) << "WidthPixels alone would overstate a column";
}

TEST(ViewGeometry, HiddenAndResizedRowsAndColumns) {
  TSheetLayout layout;
  layout.SetRowHidden(2, true);
  layout.SetRowHeight(3, 510);
  layout.SetColHidden(1, true);
  TViewGeometry g = Make(layout);
  ASSERT_GE(g.Rows().size(), 3u);
  EXPECT_EQ(g.Rows()[0].Index, 1);
  EXPECT_EQ(g.Rows()[1].Index, 3);
  EXPECT_EQ(g.Rows()[1].Size, 34);
  EXPECT_EQ(g.Rows()[2].Pos, 17 + 34);
  EXPECT_EQ(g.Cols().front().Index, 2);
  EXPECT_EQ(g.HeightTwips(1, 3), 255 + 510);
  EXPECT_EQ(g.WidthTwips(1, 2), 1305);
  EXPECT_EQ(g.HeightPixels(1, 3), 51);
}

TEST(ViewGeometry, HitTestAndRangeRect) {
  TSheetLayout layout;
  TViewGeometry g;
  g.Layout = &layout;
  g.HeadingWidth = 40;
  g.HeadingHeight = 20;
  g.FixedRows = 2;
  g.FixedCols = 1;
  g.TopRow = 50;
  g.LeftCol = 10;
  g.MaxRow = 1000;
  g.MaxCol = 100;
  g.Viewport = QSize(600, 400);
  g.Update();
  struct Case { QPoint Point; int Row, Col; } cases[] = {
      {{5, 5}, 0, 0},          // corner
      {{50, 5}, 0, 1},         // heading of the frozen column A
      {{40 + 87 + 1, 5}, 0, 10}, // heading of the first scrolling column
      {{5, 21}, 1, 0},         // row heading of frozen row 1
      {{50, 20 + 17}, 2, 1},   // frozen row 2, frozen column A
      {{130, 20 + 34}, 50, 10}, // first scrolling cell
      {{130, 20 + 34 + 17}, 51, 10},
      {{-1, 5}, -1, -1},
      {{600, 5}, -1, -1},
  };
  for (const Case& c : cases) {
    const THit hit = g.HitTest(c.Point);
    EXPECT_EQ(hit.Row, c.Row) << c.Point.x() << "," << c.Point.y();
    EXPECT_EQ(hit.Col, c.Col) << c.Point.x() << "," << c.Point.y();
  }
  EXPECT_EQ(g.RangeRect(50, 10, 51, 11), QRect(127, 54, 174, 34));
  EXPECT_EQ(g.RangeRect(1, 1, 1, 1), QRect(40, 20, 87, 17));
  EXPECT_TRUE(g.RangeRect(3, 3, 40, 9).isEmpty()); // scrolled away
  // Every cell's centre hits that cell.
  for (int r : {1, 2, 50, 55})
    for (int c : {1, 10, 12}) {
      const QRect rect = g.RangeRect(r, c, r, c);
      const THit hit = g.HitTest(rect.center());
      EXPECT_EQ(hit.Row, r);
      EXPECT_EQ(hit.Col, c);
    }
}

TEST(ViewGeometry, ScrollLimits) {
  TSheetLayout layout;
  TViewGeometry g;
  g.Layout = &layout;
  g.MinRow = 16;
  g.MaxRow = 40;
  g.MaxCol = 5;
  g.TopRow = 1;
  g.Viewport = QSize(2000, 2000);
  g.Update();
  EXPECT_EQ(g.TopRow, 16); // cannot scroll above MinRow
  EXPECT_EQ(g.Rows().front().Index, 16);
  EXPECT_EQ(g.Rows().back().Index, 40); // nothing past MaxRow
  EXPECT_EQ(g.Cols().back().Index, 5);
  g.FixedRows = 16;
  g.MinRow = 1;
  g.TopRow = 3;
  g.Update();
  EXPECT_EQ(g.TopRow, 17); // the scrolling part starts below the frozen rows
}

TEST(ViewGeometry, LargeSheetLaysOnlyWhatIsVisible) {
  TSheetLayout layout;
  for (int r = 1; r <= 100000; r += 7) layout.SetRowHeight(r, 400);
  TViewGeometry g;
  g.Layout = &layout;
  g.MaxRow = 100000;
  g.MaxCol = 30;
  g.Viewport = QSize(800, 600);
  g.TopRow = 99990;
  g.Update();
  EXPECT_EQ(g.Rows().front().Index, 99990);
  EXPECT_EQ(g.Rows().back().Index, 100000);
  EXPECT_LE(g.Rows().size(), 11u);
  g.TopRow = 50000;
  g.Update();
  EXPECT_LT(g.Rows().size(), 40u);
  EXPECT_EQ(g.Rows().front().Twips, TAxis(layout, true).Start(50000));
  // The top row that shows row 50100 at the bottom keeps it whole.
  const int top = g.TopRowFor(50100);
  g.TopRow = top;
  g.Update();
  EXPECT_EQ(g.BottomRow(), 50100);
}
