// The main window's kept geometry brought within the screen's free area.
#include "main/window/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace zelvane::app;

// Geometries are client areas; with the frame added they must fit the free area. A 2560 × 1400
// window shrinks to 1366-8 = 1358 by 740-34 = 706 at (4, 30). Past the bottom right, it moves to x
// = 1366-4-1024 = 338 and y = 740-4-700 = 36. With nothing kept, the 1024 × 700 default is centred
// on its framed size: x = (1366-1032)/2 + 4 = 171, y = (740-734)/2 + 30 = 33.
TEST(WindowPlacement, AKeptGeometryComesBackWithinTheFreeArea) {
  const QRect area(0, 0, 1366, 740); // a 1366 x 768 screen less a panel
  const QMargins frame(4, 30, 4, 4);
  const struct {
    const char* Name;
    QRect Kept, Expected;
  } cases[] = {
      {"fits: unchanged", QRect(100, 80, 900, 560), QRect(100, 80, 900, 560)},
      {"larger than the screen", QRect(0, 0, 2560, 1400), QRect(4, 30, 1358, 706)},
      {"off to the left", QRect(-3000, 80, 800, 500), QRect(4, 80, 800, 500)},
      {"past the bottom right", QRect(1300, 700, 1024, 700), QRect(338, 36, 1024, 700)},
      {"under the title bar's height", QRect(200, 5, 800, 500), QRect(200, 30, 800, 500)},
      {"nothing kept: the default size, centred", QRect(), QRect(171, 33, 1024, 700)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QRect placed = PlaceWithin(c.Kept, area, frame);
    EXPECT_EQ(placed, c.Expected);
    EXPECT_TRUE(area.contains(placed.marginsAdded(frame)));
  }
}

// With no frame, the 1024 × 700 default is cut to the 800 × 576 area and keeps its top at 24.
TEST(WindowPlacement, ASmallScreenGetsTheWholeFreeAreaAtMost) {
  const QRect area(0, 24, 800, 576);
  const QRect placed = PlaceWithin(QRect(), area, QMargins());
  EXPECT_EQ(placed, QRect(0, 24, 800, 576));
}
