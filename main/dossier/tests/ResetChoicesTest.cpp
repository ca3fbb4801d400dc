// The reset dialog's choices: defaults, selection buttons, step counts and the order of the resets.
#include "main/dossier/ResetChoices.h"
#include "main/dossier/tests/FakeHosts.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zelvane::dossier {
namespace {

using test::TFakeResetHost;

// With the fake host's defaults, group 0 holds the history columns, and its unnamed second column
// starts unchecked. So Run resets "histo1" and "histo3" but never "histo2". The sum below is 14
// steps, while Run records 15 calls, because "dec" and "enc" share one step.
TEST(ResetChoices, DefaultsResetEverythingNamedInTheDialogsOrder) {
  TFakeResetHost host;
  const TResetChoices c = TResetChoices::Build(host);
  ASSERT_EQ(c.Groups.size(), 4u);
  EXPECT_EQ(c.Groups[0].Boxes[0].Caption, "Comptes 2023");
  EXPECT_FALSE(c.Groups[0].Boxes[1].Checked) << "a column without a name starts unchecked";
  EXPECT_EQ(c.Groups[0].Boxes[1].Caption, "Colonne 2") << "a column without a name is named by its number";
  EXPECT_EQ(c.Groups[1].Boxes[2].Caption, "Scénario 3");
  // Group 3 is the valuation group: two boxes here, three once the maker-site switch is on (see
  // the next test).
  ASSERT_EQ(c.Groups[3].Boxes.size(), 2u) << "methods not shown are left out without the maker-site switch";
  EXPECT_FALSE(c.Label1Visible);
  EXPECT_TRUE(c.TreasuryVisible);
  // components, factors, disbursements, receipts, treasury parameters, seasonality; history; identity; valuation.
  EXPECT_EQ(c.StepCount(host), 3 + 3 + 3 + 2 + 1 + 2);
  // Run records every reset in host.Calls in the order it performs them, and counts each progress
  // step in host.Steps.
  TResetChoices::TOutcome out = c.Run(host);
  EXPECT_EQ(host.Calls, (QStringList{"comp1", "comp2", "comp3", "fact1", "fact2", "fact3", "dec", "enc", "trparams",
                                     "saison", "histo1", "histo3", "params", "eval:ANC", "eval:SynthèseValorisations"}));
  EXPECT_TRUE(out.HistoryReset);
  EXPECT_TRUE(out.ValuationReset);
  EXPECT_EQ(host.Steps, c.StepCount(host)) << "the progress bar ends full";
}

// Each row changes only the four host settings and checks the front group (history) and the back
// group (valuation); every other setting keeps the fake host's default.
TEST(ResetChoices, ModulesYearsAndMakerSite) {
  struct Case {
    const char* what;
    int years;
    bool forecast, maker, histWindow;
    size_t historyBoxes, valuationBoxes;
    bool label1, valuationEnabled;
  } cases[] = {
      {"five years: three boxes", 5, true, false, true, 3, 2, false, true},
      {"no year", 0, true, false, true, 0, 2, false, true},
      {"maker site: blue methods", 3, true, true, true, 3, 3, true, true},
      {"valuation group follows the history window", 3, true, false, false, 3, 2, false, false},
  };
  // A fresh host per case, so calls and flags from one case cannot reach the next.
  for (const Case& k : cases) {
    TFakeResetHost host;
    host.Years = k.years;
    host.Forecast = k.forecast;
    host.Maker = k.maker;
    host.HistWindow = k.histWindow;
    const TResetChoices c = TResetChoices::Build(host);
    EXPECT_EQ(c.Groups.front().Boxes.size(), k.historyBoxes) << k.what;
    EXPECT_EQ(c.Groups.back().Boxes.size(), k.valuationBoxes) << k.what;
    EXPECT_EQ(c.Label1Visible, k.label1) << k.what;
    EXPECT_EQ(c.Groups.back().Enabled, k.valuationEnabled) << k.what;
    // Only the maker-site case has a valuation box at index 1 that must be drawn blue.
    if (k.maker) {
      EXPECT_TRUE(c.Groups.back().Boxes[1].Blue);
    }
  }
  // Treasury without forecast: shown, but resets nothing.
  TFakeResetHost host;
  // Without the forecast the treasury group is still visible, but Run must skip both receipts and
  // treasury parameters.
  host.Forecast = false;
  TResetChoices c = TResetChoices::Build(host);
  EXPECT_TRUE(c.TreasuryVisible);
  c.Run(host);
  EXPECT_FALSE(host.Calls.contains("enc"));
  EXPECT_FALSE(host.Calls.contains("trparams"));
}

// Starting from nothing checked, each selection button is followed by its effect on the OK state,
// the step count and the reset calls.
TEST(ResetChoices, SelectionButtons) {
  TFakeResetHost host;
  TResetChoices c = TResetChoices::Build(host);
  c.CheckAll(false);
  EXPECT_FALSE(c.OkEnabled());
  EXPECT_EQ(c.StepCount(host), 0);
  c.ToggleDivers();
  EXPECT_TRUE(c.OkEnabled());
  c.ToggleDivers();
  // Group 0 has three history boxes, so checking all of them gives three steps.
  c.ToggleGroup(0); // none checked: all of them
  EXPECT_EQ(c.StepCount(host), 3);
  c.ToggleGroup(0); // some checked: none
  EXPECT_EQ(c.StepCount(host), 0);
  // The flags are set directly rather than through the dialog's buttons; disbursements are reset
  // before receipts, as the call list shows.
  c.Treasury[TResetChoices::tReceipts] = true;
  c.Treasury[TResetChoices::tDisbursements] = true;
  EXPECT_EQ(c.StepCount(host), 1) << "receipts and disbursements count one step";
  c.Run(host);
  EXPECT_EQ(host.Calls, (QStringList{"dec", "enc"}));
  c.ToggleTreasury(); // some checked: none
  EXPECT_FALSE(c.OkEnabled());
  // Checking the whole treasury group gives three steps: disbursements and receipts together,
  // treasury parameters, and seasonality.
  c.ToggleTreasury();
  EXPECT_EQ(c.StepCount(host), 3);
  // CheckAll(true) also checks the unnamed column that Build leaves unchecked.
  c.CheckAll(true);
  EXPECT_TRUE(c.Groups[0].Boxes[1].Checked) << "all checks even a column without a name";
}

} // namespace
} // namespace zelvane::dossier
