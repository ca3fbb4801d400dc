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


// The forecast of the priority tests below, under the priority given (C90), and settled.
void TypeSpringShortfall(TForecastBench& b, int priority, double investment) {
  b.Codes.SetParam("10010001200", "1");
  b.Codes.SetForecast("Composantes", "110100", 1, 12000);
  b.Codes.SetForecast("Composantes", "110200", 1, 100);
  b.Codes.SetForecast("Composantes", "110900", 1, 0.9);
  const std::pair<const char*, double> factors[] = {{"750100", 0}, {"750200", 30}, {"750300", 0}, {"750400", 0},
                                                    {"740600", 0}, {"730100", investment}, {"730400", 12}};
  for (const auto& [code, v] : factors) b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", code, 1, v);
  b.D.Sheet(*b.D.Admin, "Service").SetNumber(90, 3, priority);
  TSheet& season = b.D.Sheet(*b.D.Treasury, "Saisonnalit\u00e9");
  for (int m = 1; m <= 12; ++m) {
    season.SetNumber(15 + m - 1, 3, m <= 4 ? 0.025 : 0.1125);
    season.SetNumber(15 + m - 1, 7, 1.0 / 12);
  }
  b.D.Settle();
}

// The treasury priority (sheet "Service" C90 = 1: fixed charges first, the purchases put off) in a
// new company without VAT (scenario 1 shown by the plan): 12,000 units at 100, materials at 90 %;
// cash sales (0 days), 30 supplier days (paid the month after), no stock, no overdraft interest.
// Sales: months 1 to 4 take 2.5 % of the year (30,000), months 5 to 12 11.25 % (135,000);
// purchases flat: 90,000 a month.
//
// Net treasury before the put-off payments, and what the priority puts off (end of month):
//   month 1: 30,000, nothing due;                       cash 30,000
//   month 2: 30,000 + 30,000, due 90,000: pays 60,000;  put off 30,000, cash 0
//   month 3: 30,000, due 90,000 + 30,000: pays 30,000;  put off 90,000, cash 0
//   month 4: 30,000, due 90,000 + 90,000: pays 30,000;  put off 150,000, cash 0
//   month 5: 135,000, due 90,000 + 150,000;             put off 105,000, cash 0
//   month 6: 135,000, due 90,000 + 105,000;             put off 60,000, cash 0
//   month 7: 135,000, due 90,000 + 60,000;              put off 15,000, cash 0
//   month 8: 135,000, due 90,000 + 15,000;              cash 30,000
//   months 9 to 11: + 45,000 each;                      cash 165,000
// The plan's year column says the largest put off, 150,000: the financing the year needs; had
// every supplier been paid when due, the treasury would read -30,000, -90,000, -150,000 ...
// Month 12 without investment: + 45,000, cash 210,000; the close owes December's 90,000 (30 days).
// Month 12 with an investment of 400,000: 165,000 + 135,000 - 400,000 = -100,000 before the
// purchases, so November's 90,000 are put off: cash -100,000 (overdraft), 90,000 put off, and
// the supplier debts at the close are 90,000 + 90,000 = 180,000, 180,000 / 1,080,000 x 360 = 60
// days of purchases where 30 were typed, of which 90,000 / 1,080,000 x 360 = 30 days put off.
TEST(TreasuryPriority, PutOffPaymentsShowWithTheFinancingTheyNeed) {
  struct TCase {
    const char* Name;
    double Investment, Cash12, PutOff12, Debts, Days, PutOffDays;
  };
  const TCase cases[] = {
      {"spring shortfall", 0, 210000, 0, 90000, 30, 0},
      {"and an investment in December", 400000, -100000, 90000, 180000, 60, 30},
  };
  const double putOff[] = {0, 30000, 90000, 150000, 105000, 60000, 15000, 0, 0, 0, 0};
  const double cash[] = {30000, 0, 0, 0, 0, 0, 0, 30000, 75000, 120000, 165000};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForecastBench b(false);
    TypeSpringShortfall(b, 1, c.Investment);

    for (int m = 1; m <= 11; ++m) {
      EXPECT_NEAR(b.Codes.Plan("54000", m), cash[m - 1], 0.01) << m;
      EXPECT_NEAR(b.Codes.Plan("54500", m), putOff[m - 1], 0.01) << m;
      EXPECT_NEAR(b.Codes.Plan("54600", m), cash[m - 1] - putOff[m - 1], 0.01) << m;
    }
    EXPECT_NEAR(b.Codes.Plan("54000", 12), c.Cash12, 0.01);
    EXPECT_NEAR(b.Codes.Plan("54500", 12), c.PutOff12, 0.01);
    EXPECT_NEAR(b.Codes.Plan("54600", 12), c.Cash12 - c.PutOff12, 0.01);
    // The year's column: the financing needed is the largest put off of the year.
    TSheet& plan = b.D.Treasury->Sheet(1);
    const int putOffRow = b.Codes.Row(*b.D.Treasury, "Tr\u00e9sorerie", "54500");
    EXPECT_NEAR(plan.Number(putOffRow, 3), 150000, 0.01);
    EXPECT_NEAR(plan.Number(b.Codes.Row(*b.D.Treasury, "Tr\u00e9sorerie", "54600"), 3), c.Cash12 - c.PutOff12, 0.01);
    // Both rows show, as the plan put payments off.
    const int level = TDossier::ColOfCode(plan, "51000");
    for (const char* code : {"54500", "54600"}) EXPECT_EQ(plan.Number(b.Codes.Row(*b.D.Treasury, "Tr\u00e9sorerie", code), level), code[2] == '5' ? 4 : 3) << code;
    // The balance sheet's supplier debts and their days say what was put off.
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "449000", 1), c.Debts, 0.01);
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "6675", 1), c.PutOff12, 0.01);
    EXPECT_NEAR(b.Codes.Annual("907000", 4), c.Days, 1e-6);
    TSheet& annual = b.D.Annual->Sheet(1);
    const int days = TDossier::RowOfCode(annual, "907100");
    if (c.PutOffDays > 0) EXPECT_NEAR(annual.Number(days, 10), c.PutOffDays, 1e-6);
    else EXPECT_EQ(annual.Value(days, 10).AsText(), QString());
    EXPECT_EQ(annual.Number(days, TDossier::ColOfCode(annual, "24000")), c.PutOffDays > 0 ? 5 : -1);
    EXPECT_EQ(CheckInvariants(b, 1), "");
  }
}

// Without the priority nothing is put off: the plan shows the overdraft and no put-off rows.
TEST(TreasuryPriority, WithoutPriorityNothingIsPutOff) {
  TForecastBench b(false);
  TypeSpringShortfall(b, 2, 0);
  // Month 4: 4 x 30,000 of sales less 3 x 90,000 of purchases.
  EXPECT_NEAR(b.Codes.Plan("54000", 4), -150000, 0.01);
  for (int m = 1; m <= 12; ++m) EXPECT_NEAR(b.Codes.Plan("54500", m), 0, 0.01) << m;
  TSheet& plan = b.D.Treasury->Sheet(1);
  const int level = TDossier::ColOfCode(plan, "51000");
  for (const char* code : {"54500", "54600"}) EXPECT_EQ(plan.Number(b.Codes.Row(*b.D.Treasury, "Tr\u00e9sorerie", code), level), -1) << code;
  EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "6675", 1), 0, 0.01);
}

} // namespace
