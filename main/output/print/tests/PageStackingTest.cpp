// Short pages stacked down one sheet at the scale each has alone on a page.
#include "main/output/print/ChapterSizes.h"
#include "main/output/print/PageStacking.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelvane::print;

TEST(PageStacking, ScaleOfABlockAloneOnItsPage) {
  EXPECT_DOUBLE_EQ(PageScale({5000, 1000}, {10000, 15000}), 2);  // the width limits
  EXPECT_DOUBLE_EQ(PageScale({5000, 10000}, {10000, 15000}), 1.5); // the height
  EXPECT_DOUBLE_EQ(PageScale({1000, 1000}, {10000, 15000}), 4);    // never beyond four times
}

// Blocks of a printable height of 10000 twips, placed in turn: each one's top on the page, or -1
// for a block that starts a page.
TEST(PageStacking, ShortBlocksGoUnderThePageBefore) {
  struct TBlock {
    double Height;
    int Rows;
    bool Landscape;
    double Top;
  };
  const double gap = kStackGapTwips;
  struct TCase {
    const char* Name;
    bool Any;
    std::vector<TBlock> Blocks;
  } cases[] = {
      {"a short block under a full one", false, {{4000, 20, false, -1}, {3000, 3, false, 4000 + gap}}},
      {"a full block under a short one", false, {{2000, 4, false, -1}, {5000, 30, false, 2000 + gap}}},
      {"two full blocks stay apart", false, {{2000, 6, false, -1}, {2000, 6, false, -1}}},
      {"any block of an element of small blocks", true, {{2000, 6, false, -1}, {2000, 6, false, 2000 + gap}, {2000, 9, false, 4000 + 2 * gap}}},
      {"no room left", false, {{6000, 3, false, -1}, {4000, 3, false, -1}, {5000 - gap, 2, false, 4000 + gap}}},
      {"the other side of the paper", true, {{2000, 3, false, -1}, {2000, 3, true, -1}, {2000, 3, false, -1}}},
      {"rows the page before counted", false, {{1000, 2, false, -1}, {1000, 2, false, 1000 + gap}, {1000, 6, false, 2000 + 2 * gap}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPageStacker stacker;
    for (size_t i = 0; i < c.Blocks.size(); ++i) {
      const TBlock& b = c.Blocks[i];
      EXPECT_DOUBLE_EQ(stacker.Place(b.Height, b.Rows, 10000, b.Landscape, c.Any), b.Top) << "block " << i + 1;
    }
  }
  // A break (a cover, another element) starts a page whatever the room.
  TPageStacker stacker;
  EXPECT_LT(stacker.Place(1000, 1, 10000, false, true), 0);
  stacker.Break();
  EXPECT_LT(stacker.Place(1000, 1, 10000, false, true), 0);
}

// The blocks of one sheet drawn at the smallest of their scales: each shrinks about its centre
// across, the first keeps its top and each next one its gap under the one before.
TEST(PageStacking, OneSheetOneScale) {
  struct TCase {
    const char* Name;
    std::vector<QRectF> Drawn;
    std::vector<double> Scales;
    std::vector<QRectF> Placed;
  } cases[] = {
      {"a large block under a small one", {{0, 100, 1000, 400}, {250, 600, 500, 200}}, {1, 2}, {{0, 100, 1000, 400}, {375, 600, 250, 100}}},
      {"a small block under a large one", {{250, 100, 500, 200}, {0, 400, 1000, 400}}, {2, 1}, {{375, 100, 250, 100}, {0, 300, 1000, 400}}},
      {"one scale already", {{0, 0, 800, 100}, {100, 150, 600, 100}}, {1.5, 1.5}, {{0, 0, 800, 100}, {100, 150, 600, 100}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<QRectF> placed = AtOneScale(c.Drawn, c.Scales);
    ASSERT_EQ(placed.size(), c.Placed.size());
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i], c.Placed[i]) << "block " << i + 1;
  }
}

// The size each chapter's text prints at: the smallest fit of its blocks, never under eight points;
// a chapter at the body's size takes the size of the most pages of the others. A block keeps its own
// fit where that is smaller, and outside the chapters.
TEST(PageStacking, OneSizePerChapter) {
  struct TCase {
    const char* Name;
    std::vector<TDrawnBlock> Blocks; // chapter, page, scale, points
    std::vector<bool> AsBody;
    std::vector<double> Points, Scales;
  } cases[] = {
      {"the smallest fit of two elements", {{0, 0, 1.2, 8}, {0, 1, 1, 9}, {0, 2, 1, 10}}, {false}, {9}, {1.125, 1, 0.9}},
      {"never under eight points", {{0, 0, 0.9, 8}, {0, 1, 1, 10}}, {false}, {8}, {0.9, 0.8}},
      {"a block without text keeps its scale", {{0, 0, 2, 0}, {0, 1, 1, 9}}, {false}, {9}, {2, 1}},
      {"outside the chapters", {{-1, 0, 1.5, 8}, {0, 1, 1, 9}}, {false}, {9}, {1.5, 1}},
      {"the identity at the body's size", {{0, 0, 2, 8}, {1, 1, 1, 9}, {2, 2, 1, 10}, {2, 3, 1, 10}}, {true, false, false}, {10, 9, 10}, {1.25, 1, 1, 1}},
      {"a tie of pages: the smaller size", {{0, 0, 2, 8}, {1, 1, 1, 9}, {2, 2, 1, 10}}, {true, false, false}, {9, 9, 10}, {1.125, 1, 1}},
      {"stacked blocks count their page once", {{0, 0, 2, 8}, {1, 1, 1, 9}, {1, 1, 1, 9}, {2, 2, 1, 10}}, {true, false, false}, {9, 9, 10}, {1.125, 1, 1, 1}},
      {"an identity that does not fit the body's size", {{0, 0, 1, 8}, {1, 1, 1, 12}}, {true, false}, {12, 12}, {1, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<double> points = ChapterPoints(c.Blocks, c.AsBody), scales = ChapterScales(c.Blocks, c.AsBody);
    ASSERT_EQ(points.size(), c.Points.size());
    for (size_t i = 0; i < points.size(); ++i) EXPECT_DOUBLE_EQ(points[i], c.Points[i]) << "chapter " << i;
    ASSERT_EQ(scales.size(), c.Scales.size());
    for (size_t i = 0; i < scales.size(); ++i) EXPECT_DOUBLE_EQ(scales[i], c.Scales[i]) << "block " << i + 1;
  }
  // Fonts take whole pixels: 8 points at 600 pixels an inch and a scale of 1.01 take 67 pixels.
  EXPECT_NEAR(DrawnPoints(8, 1.01, 600), 67 / (600 / 1440.0 * 1.01) / 20, 1e-9);
  EXPECT_DOUBLE_EQ(DrawnPoints(9, 1, 720), 9); // 90 pixels exactly
}
