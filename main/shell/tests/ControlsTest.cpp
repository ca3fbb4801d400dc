/*
 * Tests the interval slider model (bounds, start and finish values, thumb positions, zones, mouse
 * events) and the progress window. Each slider test builds its own default model; the expectations
 * show it starts at Min 1, Max 100, Start 30, Finish 70 on a 200-pixel length.
 */
#include "main/shell/InfoDlg.h"
#include "main/shell/ZoomlerModel.h"
#include "main/shell/tests/ShellTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

using namespace zelvane;
using namespace zelvane::app;

namespace {
class Controls : public shelltest::TShellTest {};
using Z = TZoomlerModel;
} // namespace

TEST_F(Controls, ZoomlerSettersKeepTheSpanInside) {
  // The expectations show each setter clamps: start past finish lands one below it (69, 70),
  // finish before start one above (30, 31), max below min becomes min + 1, min above max becomes
  // max − 1.
  struct Case { const char* what; void (Z::*set)(double); double value; double min, max, start, finish; };
  const Case cases[] = {
      {"start past finish", &Z::SetStart, 80, 1, 100, 69, 70},
      {"start below min", &Z::SetStart, -5, 1, 100, 1, 70},
      {"start inside", &Z::SetStart, 40, 1, 100, 40, 70},
      {"finish past max", &Z::SetFinish, 200, 1, 100, 30, 100},
      {"finish before start", &Z::SetFinish, 20, 1, 100, 30, 31},
      {"max below min", &Z::SetMax, 0, 1, 2, 30, 70},
      {"min above max", &Z::SetMin, 150, 99, 100, 30, 70},
  };
  for (const Case& c : cases) {
    Z z;
    (z.*c.set)(c.value);
    EXPECT_DOUBLE_EQ(z.Min(), c.min) << c.what;
    EXPECT_DOUBLE_EQ(z.Max(), c.max) << c.what;
    EXPECT_DOUBLE_EQ(z.Start(), c.start) << c.what;
    EXPECT_DOUBLE_EQ(z.Finish(), c.finish) << c.what;
  }
}

TEST_F(Controls, ZoomlerThumbsAndZones) {
  Z z; // 200 pixels: scale 176 / 99
  // With 12-pixel arrows, (30 − 1) × 176 / 99 ≈ 51.6 rounds to 52, and (100 − 70) × 176 / 99 ≈
  // 53.3 rounds to 53 back from 188.
  EXPECT_EQ(z.StartPos(), 12 + 52);
  EXPECT_EQ(z.FinishPos(), 188 - 53);
  struct Case { int along, across; Z::TZone zone; };
  const Case cases[] = {{5, 7, Z::zLowerArrow}, {11, 7, Z::zNone}, {30, 7, Z::zLowerTrack}, {70, 7, Z::zStartThumb},
                        {100, 7, Z::zSpan}, {130, 7, Z::zFinishThumb}, {150, 7, Z::zUpperTrack},
                        {195, 7, Z::zUpperArrow}, {100, 2, Z::zNone}, {100, 11, Z::zNone}};
  for (const Case& c : cases) EXPECT_EQ(z.ZoneAt(c.along, c.across), c.zone) << c.along << "," << c.across;

  // Close values keep the thumbs 30 pixels apart without changing the values.
  z.SetStart(68);
  EXPECT_DOUBLE_EQ(z.Start(), 68);
  EXPECT_EQ(z.FinishPos() - z.StartPos(), 30);
}

TEST_F(Controls, ZoomlerMouse) {
  Z z;
  // Arrows step by the gap, never past the ends.
  EXPECT_EQ(z.MouseDown(5, 7), Z::evChanged);
  EXPECT_DOUBLE_EQ(z.Start(), 29);
  EXPECT_EQ(z.PressedArrow(), Z::zLowerArrow);
  EXPECT_EQ(z.MouseUp(), Z::evNone);
  // After the first press the span is 29..69; from 1.5 only 0.5 of the step fits, so both ends
  // shift by 0.5.
  z.SetStart(1.5);
  z.MouseDown(5, 7);
  EXPECT_DOUBLE_EQ(z.Start(), 1);
  EXPECT_DOUBLE_EQ(z.Finish(), 68.5);
  z.MouseUp();

  // Dragging the span stops at the end of the interval.
  Z span;
  ASSERT_EQ(span.MouseDown(100, 7), Z::evNone);
  EXPECT_EQ(span.MouseMove(100), Z::evNone);
  // The 40-wide span is stopped at Max, so Start is 100 − 40; moves report evScrolling, and only
  // MouseUp reports evChanged.
  EXPECT_EQ(span.MouseMove(500), Z::evScrolling);
  EXPECT_DOUBLE_EQ(span.Finish(), 100);
  EXPECT_DOUBLE_EQ(span.Start(), 60);
  EXPECT_EQ(span.MouseUp(), Z::evChanged);

  // A thumb drags by pixels × (Max − Min) / (L − 24), limited by the other thumb.
  Z thumb;
  thumb.MouseDown(70, 7);
  EXPECT_EQ(thumb.MouseMove(81), Z::evZooming);
  EXPECT_NEAR(thumb.Start(), 30 + 11 * 99.0 / 176, 1e-9);
  thumb.MouseMove(400);
  // The start thumb is held at the finish value 70.
  EXPECT_DOUBLE_EQ(thumb.Start(), 70);

  Z twice;
  // A double click restores the full range 1..100 unless DblClkEnable is cleared.
  EXPECT_EQ(twice.DoubleClick(), Z::evChanged);
  EXPECT_DOUBLE_EQ(twice.Start(), 1);
  EXPECT_DOUBLE_EQ(twice.Finish(), 100);
  twice.DblClkEnable = false;
  EXPECT_EQ(twice.DoubleClick(), Z::evNone);
}

TEST_F(Controls, ProgressWindowRun) {
  TInfoDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Travail en cours");
  dlg.AddStep("hidden stage"); // works on a window that was not started
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.Liste()->count(), 1);

  dlg.Start("Chargement", 2);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.Liste()->count(), 0); // a new run loses the old lines
  dlg.AddStep("Lecture");
  dlg.AddStep("Calcul\tfait\tx");       // a text with a tab is kept as it is
  // Adding a step marks the previous line done in its third tab column.
  EXPECT_EQ(dlg.Liste()->item(0)->text(), QString::fromUtf8("Lecture\t \tTerminé"));
  EXPECT_EQ(dlg.Liste()->item(1)->text(), "Calcul\tfait\tx");
  EXPECT_EQ(dlg.Label1()->text(), QString::fromUtf8("Merci de patienter, pendant le déroulement des opérations...\r\nCalcul\tfait\tx"));
  for (int i = 0; i < 5; ++i) dlg.Step();
  // Five steps on a run of 2 stop the bar at 2.
  EXPECT_EQ(dlg.ProgressBar1()->value(), 2); // never past the end
  dlg.Finished();
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Travail terminé"));
  EXPECT_EQ(dlg.Liste()->item(1)->text(), QString::fromUtf8("Calcul\tfait\tTerminé"));
  EXPECT_TRUE(dlg.IsFinished());
  // The close request takes effect only once pending events are processed.
  QApplication::processEvents();
  EXPECT_FALSE(dlg.isVisible()); // the close request took effect

  dlg.Start("Sans étape", 0);
  dlg.Finished();
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Travail terminé"));
  EXPECT_EQ(dlg.Liste()->count(), 0);
}
