/*
 * Tests the sensitivity window TSensibiliteForm. The fixture seeds treasury parameter 60000010300
 * with 6 and 60000010800 with 1, and sets the Service sheet's cell at row 90, column 3 to 2. The
 * tests check that showing or activating the window writes nothing unless a radio button becomes
 * checked anew, that a burst of spin-box steps is held by Timer1 and written once, and that
 * clicking a radio button writes its value back.
 */
#include "main/analysis/TreasuryParams.h"
#include "main/analysis/forms/SensibiliteForm.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/shell/Zelvane.h"
#include "main/shell/tests/NullMainWindow.h"
#include "platform/sheet/api/Book.h"

#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

class SensibiliteTest : public test::TAnalysisTest {
protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    AddTreasuryParams({"60000010300", "6", "60000010800", "1"});
    Params()->InsertSheets(2, 1);
    Params()->SetSheetName(2, QStringLiteral("Service"));
    Params()->SetNumber(2, 90, 3, 2); // neither priority
  }
};

TEST_F(SensibiliteTest, ShowingWritesNothingAndABurstWritesOnce) {
  auto* window = forms::TSensibiliteForm::ShowWindow(nullptr);
  EXPECT_EQ(window->UpDown1()->value(), 6);
  EXPECT_EQ(window->UpDown1()->maximum(), 48);
  EXPECT_FALSE(window->findChild<QRadioButton*>("rbvariables")->isChecked());
  EXPECT_FALSE(window->findChild<QRadioButton*>("rbFixes")->isChecked());
  EXPECT_TRUE(window->findChild<QRadioButton*>("rbactivee")->isChecked());
  // Sheet 1's revision counter shows whether any cell was written.
  const std::uint64_t before = Treasury()->SheetObject(1).Revision();
  window->FormActivate();
  EXPECT_EQ(Treasury()->SheetObject(1).Revision(), before) << "an activation that checks nothing anew writes nothing";
  // Five steps from 6 make 11, but the timer only restarts; nothing is written until it fires.
  for (int i = 0; i < 5; ++i) window->UpDown1()->stepUp();
  EXPECT_TRUE(window->Timer1()->isActive());
  EXPECT_EQ(GetTreasuryParamInt("60000010300"), 6) << "nothing written during the burst";
  // Calling the timer slot directly writes the latest value once and stops the timer.
  window->Timer1Timer();
  EXPECT_EQ(GetTreasuryParamInt("60000010300"), 11);
  EXPECT_FALSE(window->Timer1()->isActive());
  window->findChild<QRadioButton*>("rbFixes")->click();
  // rbFixes writes 1 to the Service cell.
  EXPECT_EQ(Params()->Number(2, 90, 3), 1);
  window->findChild<QRadioButton*>("rbInhibee")->click();
  // rbInhibee writes 0 where rbactivee stood for 1.
  EXPECT_EQ(GetTreasuryParamInt("60000010800"), 0);
  // The window is a single instance: a second call returns the same one.
  EXPECT_EQ(forms::TSensibiliteForm::ShowWindow(nullptr), window);
  delete window;
}

// A window brought back after the values changed elsewhere checks the buttons that now match
// them, and each such check runs its click: the value written back (the dossier modified) and one
// recalculation each.
TEST_F(SensibiliteTest, ButtonCheckedAnewOnActivationRunsItsClick) {
  // Counts the main window's recalculations instead of running them.
  struct TCountingMain : app::shelltest::TNullMainWindow {
    int Recalcs = 0;
    void Recalculate() override { ++Recalcs; }
  } main;
  app::SetMainWindow(&main);
  auto* window = forms::TSensibiliteForm::ShowWindow(nullptr);
  // The seeded value 1 checks rbactivee at the first showing, and that check runs its click once.
  EXPECT_EQ(main.Recalcs, 1) << "the seasonality's button, checked at the first showing";
  window->hide();
  // Changed elsewhere (the treasury parameters dialog): seasonality off, fixed charges first.
  SetTreasuryParamFloat("60000010800", 0.0);
  Params()->SetNumber(2, 90, 3, 1);
  main.Recalcs = 0;
  // Cleared so that the Modified check below can only come from the write-back.
  app::Zelvane().SetModified(false);
  forms::TSensibiliteForm::ShowWindow(nullptr);
  EXPECT_TRUE(window->findChild<QRadioButton*>("rbInhibee")->isChecked());
  EXPECT_TRUE(window->findChild<QRadioButton*>("rbFixes")->isChecked());
  // Two buttons checked anew (rbInhibee and rbFixes) give one recalculation each.
  EXPECT_EQ(main.Recalcs, 2);
  EXPECT_EQ(GetTreasuryParamInt("60000010800"), 0);
  EXPECT_EQ(Params()->Number(2, 90, 3), 1);
  EXPECT_TRUE(app::Zelvane().Modified);
  // Brought back again with nothing changed: no click, no recalculation.
  main.Recalcs = 0;
  window->FormActivate();
  EXPECT_EQ(main.Recalcs, 0);
  // Reset before the local main goes out of scope, so no pointer to it is left behind.
  app::SetMainWindow(nullptr);
  delete window;
}

} // namespace
