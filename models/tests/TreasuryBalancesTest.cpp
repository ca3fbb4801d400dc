// The annual balances of the treasury parameters (60000010200): at the twelfth month (2) the
// forecast balance sheet takes the receivables and supplier debts the plan's months leave;
// normative (1) it takes the year's amounts including VAT x credit days / 360, and the plan's
// twelfth month collects or pays the difference, so that it still closes on the balance sheet.
#include "models/tests/ForecastBench.h"

#include <gtest/gtest.h>

using namespace zelvane::model::test;

namespace {

// A new company without history (scenario 1 shown by the plan): 12,000 units at 100, so
// 1,200,000 of sales (1,440,000 including 20 % VAT); materials at 30 %, 360,000 (432,000
// including VAT); 60 days of customer and supplier credit; no stock, no overdraft interest.
// Seasonal: months 1 to 10 take 7.5 % of the year each, November and December 12.5 % each, for
// the sales and the materials alike; flat: a twelfth each.
//
// Sales including VAT: 108,000 a month, then 180,000 in November and December (flat: 120,000).
// Materials including VAT: 32,400 a month, then 54,000 (flat: 36,000).
// VAT of the month, paid the month after: 18,000 - 5,400 = 12,600, then 30,000 - 9,000 = 21,000
// (flat: 20,000 - 6,000 = 14,000); December's is owed at the close.
// Result: 1,200,000 - 360,000 = 840,000; tax 42,500 x 15 % + 797,500 x 25 % = 205,750 (owed at
// the close: the company has no past tax, so no instalment); equity 634,250.
//
// Month 11's cash, the same in both modes: receipts of the sales of months 1 to 9 less the
// payments of their materials less the VAT of months 1 to 10:
//   seasonal 9 x 108,000 - 9 x 32,400 - 10 x 12,600 = 554,400; flat 9 x 120,000 - 9 x 36,000 -
//   10 x 14,000 = 616,000.
// Month 12 receives month 10's sales and pays its materials and November's VAT:
//   seasonal 554,400 + 108,000 - 32,400 - 21,000 = 609,000; flat 616,000 + 120,000 - 36,000 -
//   14,000 = 686,000.
// At the twelfth month the close owes November's and December's sales and materials:
//   seasonal receivables 2 x 180,000 = 360,000, debts 2 x 54,000 = 108,000; flat 240,000 and
//   72,000; balance sheet check (seasonal): 634,250 + 205,750 + 21,000 + 108,000 - 360,000 =
//   609,000.
// Normative: receivables 1,440,000 x 60 / 360 = 240,000, debts 432,000 x 60 / 360 = 72,000;
// seasonal, month 12 collects 360,000 - 240,000 = 120,000 and pays 108,000 - 72,000 = 36,000 more:
//   cash 609,000 + 120,000 - 36,000 = 693,000 = 634,250 + 205,750 + 21,000 + 72,000 - 240,000.
// Flat, the two modes meet: nothing to adjust.
// Month 13 (the scenario's year going on) collects half the opening receivables (60 days).
TEST(TreasuryBalances, NormativeOrTwelfthMonthWorkedByHand) {
  struct TCase {
    bool Seasonal;
    int Balances; // 60000010200
    double Receivables, Debts, Collected, Paid, Cash11, Cash12, Receipts13;
  };
  const TCase cases[] = {
      {true, 2, 360000, 108000, 0, 0, 554400, 609000, 180000},
      {true, 1, 240000, 72000, 120000, 36000, 554400, 693000, 120000},
      {false, 2, 240000, 72000, 0, 0, 616000, 686000, 120000},
      {false, 1, 240000, 72000, 0, 0, 616000, 686000, 120000},
  };
  for (const TCase& c : cases) {
    const std::string name = std::string(c.Seasonal ? "seasonal" : "flat") + ", balances " + std::to_string(c.Balances);
    TForecastBench b(false);
    b.Codes.SetParam("10010001200", "1");
    b.Codes.SetForecast("Composantes", "110100", 1, 12000);
    b.Codes.SetForecast("Composantes", "110200", 1, 100);
    b.Codes.SetForecast("Composantes", "110900", 1, 0.3);
    const std::pair<const char*, double> factors[] = {{"750100", 60}, {"750200", 60}, {"750300", 0}, {"740600", 0}};
    for (const auto& [code, v] : factors) b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", code, 1, v);
    b.D.Sheet(*b.D.Admin, "Service").SetNumber(90, 3, 0);
    TSheet& season = b.D.Sheet(*b.D.Treasury, "Saisonnalit\u00e9");
    for (int m = 1; m <= 12; ++m)
      for (int column : {3, 7}) season.SetNumber(15 + m - 1, column, !c.Seasonal ? 1.0 / 12 : m <= 10 ? 0.075 : 0.125);
    TSheet& params = b.D.Sheet(*b.D.Treasury, "Param tr\u00e9sor");
    params.SetNumber(b.Codes.Row(*b.D.Treasury, "Param tr\u00e9sor", "11000"), 3, c.Balances);
    b.D.Settle();

    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "520000", 1), 634250, 0.01) << name;
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "435000", 1), c.Receivables, 0.01) << name;
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "449000", 1), c.Debts, 0.01) << name;
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "716000", 1), c.Cash12, 0.01) << name;
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "901000", 1), 0, 0.01) << name;
    // The plan: the months before the twelfth as they were, the adjustment on its own rows.
    EXPECT_NEAR(b.Codes.Plan("54000", 11), c.Cash11, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("12000", 12), c.Seasonal ? 108000 : 120000, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("12500", 12), c.Collected, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("22500", 12), c.Paid, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("12500", 11), 0, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("54000", 12), c.Cash12, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("61000", 12), c.Receivables, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("62000", 12), c.Debts, 0.01) << name;
    EXPECT_NEAR(b.Codes.Plan("12000", 13), c.Receipts13, 0.01) << name;
    // The adjustment rows show only under normative balances.
    TSheet& plan = b.D.Treasury->Sheet(1);
    const int level = TDossier::ColOfCode(plan, "51000");
    for (const char* code : {"12500", "22500"})
      EXPECT_EQ(plan.Number(b.Codes.Row(*b.D.Treasury, "Tr\u00e9sorerie", code), level), c.Balances == 1 ? 4 : -1) << name << " " << code;
    EXPECT_EQ(CheckInvariants(b, 1, c.Balances), "") << name;
  }
}

} // namespace
