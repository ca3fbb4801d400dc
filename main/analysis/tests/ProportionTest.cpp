/*
 * Checks how ApplyProportion and the TProportionnaliser window fill a history book's ratio row
 * with formulas that relate each year to a chosen target year, using either operating revenue or
 * the balance-sheet total. The fixture builds the book, registers it as the history book in
 * shared::Books, and zeroes four parameters and the graph percentage mode. Each test then applies
 * settings or opens the window, and reads back formulas, recalculated ratios, parameter values and
 * widget states.
 */
#include "main/analysis/Proportion.h"
#include "main/analysis/forms/Proportionnaliser.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/params/DossierParams.h"
#include "main/shell/workbook/DossierSettings.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Workspace.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

// A history book: its sheet, the ratio row 30, and "Hist.zelvane" with the operating revenue in
// row 5 (100, 200, 0) and the balance-sheet total in row 6 (1000, 2000, 4000), columns d, f, h.
class ProportionTest : public test::TAnalysisTest {
protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    AddParams({"10010006210", "0", "10010006220", "0", "10010006230", "0", "10010006240", "0"});
    History = std::make_shared<sheet::TBook>(std::make_shared<sheet::TWorkspace>(), QStringLiteral("histo.ztw"));
    History->InsertSheets(2, 1);
    History->SetSheetName(1, QStringLiteral("Historique"));
    History->SetSheetName(2, QStringLiteral("Hist.zelvane"));
    // Each row's three values go into sheet 2 columns 4, 6 and 8 (d, f, h), from 4 + 2 * k for k =
    // 0..2.
    const double values[2][3] = {{100, 200, 0}, {1000, 2000, 4000}};
    for (int m = 0; m < 2; ++m)
      for (int k = 0; k < 3; ++k) History->SetNumber(2, 5 + m, 4 + 2 * k, values[m][k]);
    History->DefineName(QStringLiteral("HistProportionCA"), QStringLiteral("'Hist.zelvane'!$A$5"));
    History->DefineName(QStringLiteral("HistProportionActif"), QStringLiteral("'Hist.zelvane'!$A$6"));
    History->DefineName(QStringLiteral("HistProportion"), QStringLiteral("Historique!$C$30:$E$30"));
    for (int c = 3; c <= 5; ++c) {
      // Year headings climb from row 5: column 3 uses row 5, column 4 row 4 and column 5 row 3.
      // Row 11 holds the dates, so column 3 gets 31/12/2023.
      History->SetText(1, 5 - (c - 3), c, QStringLiteral("Exercice %1").arg(c - 2));
      History->SetText(1, 11, c, QStringLiteral("31/12/202%1").arg(c));
    }
    shared::Books()[shared::biHistory] = History;
    // It starts off so the tests can see ApplyProportion switch it on.
    app::GraphPercentageMode() = false;
  }
  // Recalculates first so the ratio reflects the latest formulas and values.
  double Ratio(int col) {
    History->Recalc();
    return History->Number(1, 30, col);
  }
  std::shared_ptr<sheet::TBook> History;
};

TEST_F(ProportionTest, FormulasGuardTheirDivisorAndSwitchThePercentMode) {
  TProportion p;
  p.Columns = {true, false, true};
  p.Target = 1;
  ApplyProportion(*History, p);
  // The divisor is wrapped in IF(...=0,1,...), so a zero year gives the numerator back instead of
  // a division error.
  EXPECT_EQ(History->Formula(1, 30, 3).toLower(), "hist.zelvane!f5/if(hist.zelvane!d5=0,1,hist.zelvane!d5)");
  // With Target 1 the numerator is column f: column 3 gives 200 / 100 = 2, column 4 gives 200 /
  // 200 = 1, and column 5 gives 200 / 1 because h5 is 0.
  EXPECT_EQ(Ratio(3), 2);
  EXPECT_EQ(Ratio(4), 1);
  EXPECT_EQ(Ratio(5), 200) << "a reference of 0 divides by 1";
  EXPECT_EQ(params::GetParamValue("10010006210"), "1");
  EXPECT_EQ(params::GetParamValue("10010006240"), "-2");
  EXPECT_EQ(params::GetParamValue("10010006230"), "0");
  EXPECT_TRUE(app::GraphPercentageMode());
  // Balance switches the ratio to row 6 and Target 2 switches it to column h: 4000 / 1000 = 4.
  p.Balance = true;
  p.Target = 2;
  ApplyProportion(*History, p);
  EXPECT_EQ(Ratio(3), 4);
  EXPECT_EQ(params::GetParamValue("10010006230"), "1");
  // Turning it off clears all three formulas and resets the percent mode and the first parameter.
  p.Active = false;
  ApplyProportion(*History, p);
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(History->Formula(1, 30, c), "") << c;
  EXPECT_EQ(Ratio(3), 1);
  EXPECT_FALSE(app::GraphPercentageMode());
  EXPECT_EQ(params::GetParamValue("10010006210"), "0");
}

TEST_F(ProportionTest, ShowingWritesNothingAndZeroReferencesAreRefused) {
  // A known value in the ratio cell shows that opening the window alone writes nothing.
  History->SetNumber(1, 30, 3, 7);
  auto* window = forms::TProportionnaliser::ShowWindow(nullptr);
  EXPECT_EQ(History->Number(1, 30, 3), 7);
  EXPECT_EQ(params::GetParamValue("10010006210"), "0");
  EXPECT_FALSE(window->findChild<QCheckBox*>("ckActive")->isChecked());
  auto* ck3 = window->findChild<QCheckBox*>("ck3");
  // The third year's revenue is 0, so its box can be neither enabled nor ticked.
  EXPECT_FALSE(ck3->isEnabled());
  EXPECT_FALSE(ck3->isChecked());
  EXPECT_EQ(window->findChild<QCheckBox*>("ck1")->text(), "Exercice 1 - 31/12/2023 (100)");
  // Choosing the zero-revenue year as target disables Ok and explains why in Label4.
  window->findChild<QRadioButton*>("rb3")->click();
  EXPECT_FALSE(window->findChild<QPushButton*>("Button1")->isEnabled());
  EXPECT_TRUE(window->findChild<QLabel*>("Label4")->text().contains(QString::fromUtf8("égale à 0")));
  window->findChild<QRadioButton*>("rb2")->click();
  EXPECT_TRUE(window->findChild<QPushButton*>("Button1")->isEnabled());
  // Ticking ckActive applies at once, with the second year chosen by rb2: 200 / 100 = 2 in column
  // 3.
  window->findChild<QCheckBox*>("ckActive")->click();
  EXPECT_EQ(Ratio(3), 2);
  EXPECT_TRUE(window->findChild<QCheckBox*>("ckPourcentage")->isChecked());
  // Later calls return the same instance, so the test deletes it itself.
  EXPECT_EQ(forms::TProportionnaliser::ShowWindow(nullptr), window) << "kept once made";
  delete window;
}

} // namespace
