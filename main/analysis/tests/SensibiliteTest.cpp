#include "main/analysis/TreasuryParams.h"
#include "main/analysis/forms/SensibiliteForm.h"
#include "main/analysis/tests/AnalysisFixture.h"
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
  const std::uint64_t before = Treasury()->SheetObject(1).Revision();
  auto* window = forms::TSensibiliteForm::ShowWindow(nullptr);
  EXPECT_EQ(window->UpDown1()->value(), 6);
  EXPECT_EQ(window->UpDown1()->maximum(), 48);
  EXPECT_FALSE(window->findChild<QRadioButton*>("rbvariables")->isChecked());
  EXPECT_FALSE(window->findChild<QRadioButton*>("rbFixes")->isChecked());
  EXPECT_TRUE(window->findChild<QRadioButton*>("rbactivee")->isChecked());
  window->FormActivate();
  EXPECT_EQ(Treasury()->SheetObject(1).Revision(), before) << "activation only shows";
  for (int i = 0; i < 5; ++i) window->UpDown1()->stepUp();
  EXPECT_TRUE(window->Timer1()->isActive());
  EXPECT_EQ(GetTreasuryParamInt("60000010300"), 6) << "nothing written during the burst";
  window->Timer1Timer();
  EXPECT_EQ(GetTreasuryParamInt("60000010300"), 11);
  EXPECT_FALSE(window->Timer1()->isActive());
  window->findChild<QRadioButton*>("rbFixes")->click();
  EXPECT_EQ(Params()->Number(2, 90, 3), 1);
  window->findChild<QRadioButton*>("rbInhibee")->click();
  EXPECT_EQ(GetTreasuryParamInt("60000010800"), 0);
  EXPECT_EQ(forms::TSensibiliteForm::ShowWindow(nullptr), window);
  delete window;
}

} // namespace
