// The forecast, its monthly schedule, the treasury plan and the annual tables tie out to the cent
// over many generated forecasts (seeded, so a failure can be replayed), and on a table of cases
// worked by hand. A failure names the case's seed, the forecast column, and the first month and
// row where the two sides part.
#include "models/tests/ForecastBench.h"
#include "models/tests/ShippedExample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

using namespace zelvane::model::test;

namespace {

TEST(ForecastProperties, GeneratedForecastsTieOutToTheCent) {
  TForecastBench bench;
  const int count = 500;
  int failures = 0;
  for (std::uint32_t seed = 1; seed <= count && failures < 5; ++seed) {
    const TForecastCase c = Generate(seed);
    bench.Apply(c, seed % 25 == 0);
    const std::string fault = CheckInvariants(bench, c.Mode, int(c.Treasury.at("11000")));
    if (!fault.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << " (plan mode " << c.Mode << "): " << fault << Adjustments(c);
    }
  }
}

// The same properties over every kind of opening: a simplified history, no history, a typed
// opening balance sheet, a new activity over a history (fewer cases each).
TEST(ForecastProperties, EveryOpeningTiesOutToTheCent) {
  const std::pair<TOpening, const char*> openings[] = {{TOpening::Simplified, "simplified history"},
                                                       {TOpening::None, "no history"},
                                                       {TOpening::Typed, "typed opening balance sheet"},
                                                       {TOpening::NewActivity, "new activity"}};
  for (const auto& [opening, name] : openings) {
    TForecastBench bench(opening);
    int failures = 0;
    for (std::uint32_t seed = 1001; seed <= 1060 && failures < 3; ++seed) {
      const TForecastCase c = Generate(seed);
      bench.Apply(c, seed % 10 == 0);
      const std::string fault = CheckInvariants(bench, c.Mode, int(c.Treasury.at("11000")));
      if (!fault.empty()) {
        ++failures;
        ADD_FAILURE() << name << ", seed " << seed << " (plan mode " << c.Mode << "): " << fault << Adjustments(c);
      }
    }
    // What each opening gives the first forecast year.
    bench.Codes.SetParam("10010001200", "0");
    bench.D.Settle(false);
    const double openingCash = bench.Codes.Forecast("R\u00e9sultats", "5650", 1);
    const double openingAssets = bench.Codes.Forecast("R\u00e9sultats", "5100", 1);
    switch (opening) {
    case TOpening::Simplified: EXPECT_NEAR(openingCash, 60000, kCent) << name; break;
    case TOpening::Typed:
      EXPECT_NEAR(openingCash, 60000, kCent) << name;
      EXPECT_NEAR(openingAssets, 400000, kCent) << name;
      break;
    case TOpening::None:
    case TOpening::NewActivity:
      EXPECT_NEAR(openingCash, 0, kCent) << name;
      EXPECT_NEAR(openingAssets, 0, kCent) << name;
      break;
    default: break;
    }
    // The first forecast year has its funding table, which opens on what the forecast opens on.
    EXPECT_NEAR(bench.Codes.Annual("812000", 4), openingCash, kCent) << name;
    EXPECT_NE(bench.Codes.Annual("706000", 4), 0) << name;
    EXPECT_EQ(CheckInvariants(bench, 0), "") << name;
  }
}

// Cases worked by hand on a new company without history (scenario 1 shown by the plan): one
// product of 12,000 units at 100 (100,000 a month, 120,000 including 20 % VAT), nothing else
// unless the case says so, no overdraft interest.
TEST(ForecastHandCases, FiguresWorkedByHand) {
  struct TInput {
    const char* Code; // general factor
    double Value;
  };
  struct TExpect {
    char Where; // 'P' the plan's month, 'R' the forecast results of scenario 1
    const char* Code;
    int Month;
    double Value;
  };
  struct TCase {
    const char* Name;
    std::vector<TInput> Inputs;
    std::vector<TExpect> Expected;
    std::vector<TInput> Treasury = {}; // treasury parameters by row code
    std::vector<std::pair<const char*, const char*>> Params = {};
    double Priority = 0; // the treasury priority (0 variable charges first, 1 fixed charges first)
    std::vector<std::tuple<int, int, double>> Adjustments = {}; // seasonality column, month, amount
  };
  const TCase cases[] = {
      // 45 days: half of a month's sales at the end of the next month, half a month later.
      {"45-day customer credit", {{"750100", 45}},
       {{'P', "12000", 1, 0}, {'P', "12000", 2, 60000}, {'P', "12000", 3, 120000}, {'R', "435000", 0, 180000}}},
      // 0 days: paid in the month.
      {"cash sales", {{"750100", 0}}, {{'P', "12000", 1, 120000}, {'R', "435000", 0, 0}}},
      // 120,000 bought in April over 5 years: 9 months of depreciation; 144,000 paid in April, its
      // 24,000 of VAT against April's 20,000 collected leaves a credit of 4,000, carried onto May's
      // return (16,000 paid in June), nothing paid out in May.
      {"April investment", {{"730100", 120000}, {"730200", 5}, {"730400", 4}},
       {{'P', "43000", 4, 144000}, {'P', "43000", 1, 0}, {'R', "416000", 0, 18000}, {'P', "26200", 4, 20000},
        {'P', "26200", 5, 0}, {'P', "26200", 6, 16000}, {'R', "431000", 0, 18000}}},
      // 120,000 at 8 % over two years, quarterly (2 % a quarter), drawn in month 1: instalments of
      // 16,381.18 in months 3, 6, 9, 12; the first pays 2,400 of interest and 13,981.18 of principal;
      // the year pays 7,899.78 of interest and 57,624.93 of principal, 62,375.07 remain.
      {"quarterly loan", {{"740100", 120000}, {"740200", 0.08}, {"740300", 2}, {"740900", 4}, {"740800", 1}},
       {{'P', "41000", 1, 120000}, {'P', "42000", 3, 13981.18}, {'P', "29000", 3, 2400}, {'P', "42000", 4, 0},
        {'P', "42000", 12, 14836.94}, {'R', "419500", 0, 7899.78}, {'R', "446000", 0, 62375.07}}},
      // Drawn at the start of May, quarterly: instalments at the end of July and October; November
      // and December accrue two thirds of the third quarter's 1,835.16, booked with the debts.
      {"loan drawn in May", {{"740100", 120000}, {"740200", 0.08}, {"740300", 2}, {"740900", 4}, {"740800", 5}},
       {{'P', "41000", 5, 120000}, {'P', "42000", 7, 13981.18}, {'P', "42000", 10, 14260.8},
        {'R', "419500", 0, 2400 + 2120.38 + 1835.16 * 2 / 3}, {'R', "446000", 0, 91758.02 + 1835.16 * 2 / 3}}},
      // Fixed charges of 120,000 (12,000 a month including VAT), half paid cash, the rest at 60
      // days: 6,000 paid in months 1 and 2, 12,000 from month 3; 12,000 owed at the close.
      {"charges half paid cash", {{"710100", 120000}, {"710150", 0.5}, {"750200", 60}},
       {{'P', "22000", 1, 6000}, {'P', "22000", 2, 6000}, {'P', "22000", 3, 12000}, {'R', "449000", 0, 12000}}},
      // Sales start in April (start month 3, one month of commercial ramp-up) at half the normal
      // activity, normal from July (three months to absorb): April 50 %, May 66.67 %, June 83.33 %;
      // then six normal months: the year sells eight normal months, 800,000.
      {"ramp-up", {}, {{'P', "11000", 3, 0}, {'P', "11000", 4, 60000}, {'P', "11000", 5, 80000}, {'P', "11000", 7, 120000},
        {'R', "401000", 0, 800000}},
       {{"16000", 3}, {"12000", 1}, {"13000", 0.5}, {"14000", 3}}},
      // 2 % inflation on the forecast column: turnover 1,224,000, 122,400 a month including VAT.
      {"inflation", {}, {{'P', "11000", 1, 122400}, {'R', "401000", 0, 1224000}}, {},
       {{"10010005150", "1"}, {"10010005210", "0.02"}}},
      // A dividend of 50,000 in June (the default), or in September when typed: paid net of the
      // 30 % withheld for shareholders who are persons (15,000), which is paid the month after;
      // a dividend to companies only is paid whole.
      {"June dividend", {{"760100", 50000}},
       {{'P', "44000", 6, 35000}, {'P', "44000", 5, 0}, {'P', "44500", 7, 15000}, {'P', "44500", 6, 0}}},
      {"September dividend", {{"760100", 50000}, {"760150", 9}},
       {{'P', "44000", 9, 35000}, {'P', "44000", 6, 0}, {'P', "44500", 10, 15000}}},
      {"dividend to companies", {{"760100", 50000}, {"760160", 0}}, {{'P', "44000", 6, 50000}, {'P', "44500", 7, 0}}},
      // Fixed charges of 120,000 (12,000 a month including VAT) due in the month, customers at 60
      // days: with the variable charges first, the fixed ones wait while the treasury is short
      // (month 1: nothing in hand; month 2: 18,000 of VAT paid), and months 1 to 3 are paid in
      // month 3; with the fixed charges first they are paid in their month.
      {"variable charges first", {{"710100", 120000}, {"750200", 0}},
       {{'P', "22000", 1, 0}, {'P', "22000", 2, 0}, {'P', "22000", 3, 36000}, {'P', "22000", 4, 12000},
        {'P', "54000", 2, -18000}, {'R', "449000", 0, 0}}},
      {"fixed charges first", {{"710100", 120000}, {"750200", 0}},
       {{'P', "22000", 1, 12000}, {'P', "22000", 2, 12000}, {'P', "22000", 3, 12000}, {'P', "54000", 2, -42000}},
       {}, {}, 1},
      // Adjustments typed on the seasonality sheet: a customer advance of 10,000 in March, a
      // current-account contribution of 30,000 in May repaid by 5,000 in November, 2,000 of other
      // income in June, 4,000 more tax paid in September: each in its month and on its item.
      {"seasonality adjustments", {},
       {{'P', "48000", 3, 10000}, {'P', "48000", 5, 30000}, {'P', "48000", 11, -5000}, {'P', "48000", 6, 2000},
        {'P', "48000", 9, -4000}, {'R', "448000", 0, 10000}, {'R', "6697", 0, 30000}, {'R', "6698", 0, 5000},
        {'R', "407000", 0, 2000}},
       {}, {}, 0, {{15, 3, 10000}, {30, 5, 30000}, {30, 11, -5000}, {23, 6, 2000}, {26, 9, 4000}}},
      // 12,000 more fixed charges on credit in February (supplier at 30 days): 14,400 paid in March.
      {"fixed charges adjustment", {{"750200", 30}},
       {{'P', "22000", 3, 14400}, {'P', "22000", 2, 0}, {'R', "412000", 0, 12000}}, {}, {}, 1, {{18, 2, 12000}}},
      // An independent scenario goes on over months 13 to 36 with its own inputs: customers at 45
      // days collect November and December in January (120,000); the loan of the first year (the
      // quarterly one above) goes on to its eighth instalment in month 24 and is not drawn again,
      // nor is the April investment bought again; year 2 doubles January's seasonality (2/13 of
      // the year's 1,440,000) and has a customer advance in February.
      {"independent scenario goes on", {{"750100", 45}, {"730100", 120000}, {"730400", 4}, {"740100", 120000},
        {"740200", 0.08}, {"740300", 2}, {"740900", 4}, {"740800", 1}},
       {{'P', "12000", 13, 120000}, {'P', "41000", 13, 0}, {'P', "43000", 16, 0}, {'P', "42000", 15, 15133.68},
        {'P', "42000", 24, 16059.98}, {'P', "42000", 27, 0}, {'P', "11000", 1, 120000}, {'P', "11000", 13, 1440000.0 * 2 / 13},
        {'P', "48000", 14, 10000}, {'P', "48000", 2, 0}},
       {}, {}, 0, {{3, 13, 2.0 / 12}, {15, 14, 10000}}},
  };
  for (const TCase& c : cases) {
    TForecastBench b(false);
    b.Codes.SetParam("10010001200", "1");
    b.Codes.SetForecast("Composantes", "110100", 1, 12000);
    b.Codes.SetForecast("Composantes", "110200", 1, 100);
    b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", "740600", 1, 0);
    for (const TInput& in : c.Inputs) b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", in.Code, 1, in.Value);
    TSheet& treasury = b.D.Sheet(*b.D.Treasury, "Param tr\u00e9sor");
    for (const TInput& in : c.Treasury) treasury.SetNumber(b.Codes.Row(*b.D.Treasury, "Param tr\u00e9sor", in.Code), 3, in.Value);
    for (const auto& [code, text] : c.Params) b.Codes.SetParam(code, QString::fromLatin1(text));
    b.D.Sheet(*b.D.Admin, "Service").SetNumber(90, 3, c.Priority);
    for (const auto& [column, month, amount] : c.Adjustments)
      b.D.Sheet(*b.D.Treasury, "Saisonnalit\u00e9").SetNumber(15 * ((month - 1) / 12 + 1) + (month - 1) % 12, column, amount);
    b.D.Settle();
    for (const TExpect& e : c.Expected) {
      const double v = e.Where == 'P' ? b.Codes.Plan(e.Code, e.Month) : b.Codes.Forecast("R\u00e9sultats", e.Code, 1);
      EXPECT_NEAR(v, e.Value, 0.01) << c.Name << ": " << e.Where << " " << e.Code << " month " << e.Month;
    }
    EXPECT_EQ(CheckInvariants(b, 1), "") << c.Name;
  }
}

// What the company owes, paid when it owes it, over one year worked by hand. The last history
// year: cash 200,000; capital 140,000; tax and social debts (DY) 60,000, of which (2057) the
// December VAT 12,000, the December social charges 18,000, the corporation-tax balance 4,000 and
// other taxes 26,000; that year's tax 20,000 (its instalments were 16,000). The forecast year:
// 1,200,000 of cash sales (120,000 a month with 20 % VAT: 20,000 of VAT a month, paid the month
// after); ten people at 36,000 gross (30,000 a month), social charges 40 % (12,000), withholdings
// 20 % (6,000), so 24,000 net in the month and 18,000 on the 15th of the next; a dividend of
// 40,000 in June, half to persons: 30 % of 20,000 (6,000) withheld and paid in July, 34,000 paid
// in June; instalments of a quarter of 20,000 in March, June, September and December, the balance
// of 4,000 in May; the year's tax on 696,000 is 6,375 + 163,375 = 169,750.
//
//  month | receipts | net pay | social | VAT    | other  | tax    | dividend | cash    | VAT due | social due | tax due
//  open  |          |         |        |        |        |        |          | 200,000 |  12,000 |     18,000 |    4,000
//    1   |  120,000 |  24,000 | 18,000 | 12,000 | 26,000 |        |          | 240,000 |  20,000 |     18,000 |    4,000
//    2   |  120,000 |  24,000 | 18,000 | 20,000 |        |        |          | 298,000 |  20,000 |     18,000 |    4,000
//    3   |  120,000 |  24,000 | 18,000 | 20,000 |        |  5,000 |          | 351,000 |  20,000 |     18,000 |   -1,000
//    4   |  120,000 |  24,000 | 18,000 | 20,000 |        |        |          | 409,000 |  20,000 |     18,000 |   -1,000
//    5   |  120,000 |  24,000 | 18,000 | 20,000 |        |  4,000 |          | 463,000 |  20,000 |     18,000 |   -5,000
//    6   |  120,000 |  24,000 | 18,000 | 20,000 |        |  5,000 |   34,000 | 482,000 |  20,000 |     18,000 |  -10,000
//    7   |  120,000 |  24,000 | 18,000 | 20,000 |        |        |    6,000 | 534,000 |  20,000 |     18,000 |  -10,000
//    8   |  120,000 |  24,000 | 18,000 | 20,000 |        |        |          | 592,000 |  20,000 |     18,000 |  -10,000
//    9   |  120,000 |  24,000 | 18,000 | 20,000 |        |  5,000 |          | 645,000 |  20,000 |     18,000 |  -15,000
//   10   |  120,000 |  24,000 | 18,000 | 20,000 |        |        |          | 703,000 |  20,000 |     18,000 |  -15,000
//   11   |  120,000 |  24,000 | 18,000 | 20,000 |        |        |          | 761,000 |  20,000 |     18,000 |  -15,000
//   12   |  120,000 |  24,000 | 18,000 | 20,000 |        |  5,000 |          | 814,000 |  20,000 |     18,000 |  149,750
//
// The balance sheet: equity 140,000 + 526,250 - 40,000 = 626,250; debts 20,000 + 18,000 +
// 149,750; cash 814,000. With the instalment threshold above 20,000 none falls: the tax due at
// the close is 169,750 and the cash 834,000.
TEST(ForecastHandCases, WhatTheCompanyOwesWorkedByHand) {
  TForecastBench b(TOpening::None);
  const std::pair<const char*, double> boxes[] = {{"CF", 200000}, {"DA", 140000}, {"DY", 60000}, {"HK", 20000},
                                                  {"VW", 12000},  {"8D", 18000},  {"8E", 4000},  {"VQ", 26000}};
  for (const auto& [box, v] : boxes) b.D.SetBox(box, 1, v);
  b.Codes.SetParam("10010001200", "1");
  b.Codes.SetForecast("Composantes", "110100", 1, 10000);
  b.Codes.SetForecast("Composantes", "110200", 1, 120);
  const std::pair<const char*, double> factors[] = {{"720100", 10},   {"720200", 36000}, {"720300", 0.4}, {"720400", 0.2},
                                                    {"750100", 0},    {"740600", 0},     {"760100", 40000}, {"760160", 0.5}};
  for (const auto& [code, v] : factors) b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", code, 1, v);
  b.D.Settle();
  const double cash[] = {240000, 298000, 351000, 409000, 463000, 482000, 534000, 592000, 645000, 703000, 761000, 814000};
  const double tax[] = {4000, 4000, -1000, -1000, -5000, -10000, -10000, -10000, -15000, -15000, -15000, 149750};
  const double taxPaid[] = {0, 0, 5000, 0, 4000, 5000, 0, 0, 5000, 0, 0, 5000};
  for (int m = 1; m <= 12; ++m) {
    const std::string at = "month " + std::to_string(m);
    EXPECT_NEAR(b.Codes.Plan("54000", m), cash[m - 1], 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("12000", m), 120000, 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("23000", m), 24000, 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("24000", m), 18000, 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("26200", m), m == 1 ? 12000 : 20000, 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("27000", m), m == 1 ? 26000 : 0, 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("28000", m), taxPaid[m - 1], 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("44000", m), m == 6 ? 34000 : 0, 0.01) << at;
    EXPECT_NEAR(b.Codes.Plan("44500", m), m == 7 ? 6000 : 0, 0.01) << at;
    EXPECT_NEAR(b.Codes.Schedule("30700", 1, m), 20000, 0.01) << at;
    EXPECT_NEAR(b.Codes.Schedule("40310", 1, m), 18000, 0.01) << at;
    EXPECT_NEAR(b.Codes.Schedule("40900", 1, m), tax[m - 1], 0.01) << at;
  }
  EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "423000", 1), 169750, 0.01);
  EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "450000", 1), 20000 + 18000 + 149750, 0.01);
  EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "443000", 1), 626250, 0.01);
  EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "716000", 1), 814000, 0.01);
  EXPECT_EQ(CheckInvariants(b, 1), "");
  b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", "760230", 1, 25000);
  b.D.Settle();
  for (int m : {3, 6, 9, 12}) EXPECT_NEAR(b.Codes.Plan("28000", m), 0, 0.01) << m;
  EXPECT_NEAR(b.Codes.Schedule("40900", 1, 12), 169750, 0.01);
  EXPECT_NEAR(b.Codes.Plan("54000", 12), 834000, 0.01);
  EXPECT_EQ(CheckInvariants(b, 1), "");
}

// The history's borrowings and repayments (2057 boxes VJ and VK) stand gross in the funding table;
// what they leave of the change in debts goes to the side it increases.
TEST(ForecastHandCases, FundingTableShowsHistoryBorrowingsGross) {
  TForecastBench b;
  b.D.SetBox("VJ", 2, 50000);
  b.D.SetBox("VK", 2, 30000);
  b.D.Settle();
  // Financial debts (boxes DU and DV) rise from 247,000 to 260,000: 13,000 net, so 7,000 more
  // were repaid than the 30,000 typed.
  EXPECT_NEAR(b.Codes.Annual("705000", 2), 50000, 0.01);
  EXPECT_NEAR(b.Codes.Annual("710000", 2), 37000, 0.01);
  EXPECT_NEAR(b.Codes.Annual("717000", 2), 0, 0.01);
  b.D.SetBox("VJ", 2, 0);
  b.D.SetBox("VK", 2, 0);
  b.D.Settle();
  EXPECT_NEAR(b.Codes.Annual("705000", 2), 13000, 0.01);
  EXPECT_NEAR(b.Codes.Annual("710000", 2), 0, 0.01);
}

// Bad input in the general factors: the check row says what is wrong, the computation keeps the
// value within its bounds, no cell turns into an error value and the two sides still tie out.
TEST(ForecastHandCases, BadInputShowsACheckMessage) {
  struct TBad {
    const char* Code;
    const char* Text; // typed as text when not empty
    double Value;
    const char* Message;
    const char* Used = nullptr; // the schedule row of the value the plan takes instead, month 1
    double Default = 0;
  };
  const TBad cases[] = {{"750100", "", -30, "0 à 180 jours"},   {"750200", "", 400, "0 à 180 jours"},
                        {"730400", "", 0, "de 1 à 12"},         {"760150", "", 13, "de 1 à 12"},
                        {"740200", "", -1, "0 à 100 %"},         {"740200", "", 10, "0 à 100 %"},
                        {"740900", "", 6, "12, 4 ou 1"},         {"750500", "", 7, "0 à 3 mois"},
                        {"740100", "cent mille", 0, "pas un nombre"}, {"750400", "20 %", 0, "pas un nombre"},
                        // The history's split, 22 %, 100 % (30 % withheld), month 3 and month 5 stand instead.
                        {"810100", "", 1e7, "plus grands ensemble", "5061", 0}, {"810300", "", -100, "plus grands ensemble", "5063", 1500},
                        {"720400", "", -0.1, "22 % et 100 %", "5065", 0.22},  {"760160", "", 2, "22 % et 100 %", "5055", 0.3},
                        {"760210", "", 13, "premier acompte", "5071", 3},     {"760220", "", 0, "premier acompte", "5072", 5}};
  TForecastBench b;
  const TForecastCase c = Generate(7);
  b.Apply(c, true);
  TSheet& fact = b.D.Sheet(*b.D.Forecast, "Fact g\u00e9n\u00e9raux");
  const int check = b.Codes.Row(*b.D.Forecast, "Fact g\u00e9n\u00e9raux", "890000");
  EXPECT_EQ(fact.Text(check, 3), "");
  for (const TBad& bad : cases) {
    const int r = b.Codes.Row(*b.D.Forecast, "Fact g\u00e9n\u00e9raux", bad.Code);
    const TValue before = fact.Value(r, 3);
    if (*bad.Text) fact.SetText(r, 3, QString::fromUtf8(bad.Text));
    else fact.SetNumber(r, 3, bad.Value);
    b.D.Settle(false);
    EXPECT_TRUE(fact.Text(check, 3).contains(QString::fromUtf8(bad.Message))) << bad.Code << ": " << fact.Text(check, 3).toStdString();
    for (TWorkbook* book : b.D.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << bad.Code;
    EXPECT_EQ(CheckInvariants(b, c.Mode), "") << bad.Code;
    if (bad.Used) EXPECT_NEAR(b.Codes.Schedule(bad.Used, 1, 1), bad.Default, 1e-9) << bad.Code;
    fact.SetValue(r, 3, before);
  }
  b.D.Settle(false);
  EXPECT_EQ(fact.Text(check, 3), "");
  // The message follows the language of the labels, as the shell switches it.
  TSheet *shown = nullptr, *english = nullptr;
  TArea shownArea, englishArea;
  ASSERT_TRUE(b.D.Forecast->NameArea(QStringLiteral("L_LANGUE"), shown, shownArea));
  ASSERT_TRUE(b.D.Forecast->NameArea(QStringLiteral("L_GB"), english, englishArea));
  for (int r = 0; r < shownArea.Rows(); ++r)
    shown->SetValue(shownArea.Row1 + r, shownArea.Col1, english->Value(englishArea.Row1 + r, englishArea.Col1));
  const int days = b.Codes.Row(*b.D.Forecast, "Fact g\u00e9n\u00e9raux", "750100");
  const TValue before = fact.Value(days, 3);
  fact.SetNumber(days, 3, 400);
  b.D.Settle(false);
  EXPECT_TRUE(fact.Text(check, 3).startsWith(QStringLiteral("Payment terms from 0 to 180 days"))) << fact.Text(check, 3).toStdString();
  fact.SetValue(days, 3, before);
  // The checks of the opening split, the withholdings and the tax calendar in the three languages.
  const std::pair<const char*, double> wrong[] = {{"810100", 1e7}, {"720400", -0.1}, {"760210", 13}};
  for (const auto& [code, v] : wrong) fact.SetNumber(b.Codes.Row(*b.D.Forecast, "Fact g\u00e9n\u00e9raux", code), 3, v);
  const std::pair<const char*, std::vector<const char*>> languages[] = {
      {"L_FR", {"TVA, charges sociales et solde d'imp\u00f4t dus", "Retenues sur salaires et part", "Imp\u00f4t sur les soci\u00e9t\u00e9s : premier acompte"}},
      {"L_GB", {"VAT, social charges and tax balance due", "Pay withholdings and share", "Corporation tax: first instalment"}},
      {"L_RFA", {"Umsatzsteuer, Sozialabgaben und Steuerrestzahlung", "Lohnabz\u00fcge und Anteil", "K\u00f6rperschaftsteuer: erste Vorauszahlung"}}};
  for (const auto& [name, texts] : languages) {
    TSheet* language = nullptr;
    TArea area;
    ASSERT_TRUE(b.D.Forecast->NameArea(QString::fromLatin1(name), language, area));
    for (int r = 0; r < shownArea.Rows(); ++r) shown->SetValue(shownArea.Row1 + r, shownArea.Col1, language->Value(area.Row1 + r, area.Col1));
    b.D.Settle(false);
    for (const char* text : texts) EXPECT_TRUE(fact.Text(check, 3).contains(QString::fromUtf8(text))) << name << ": " << fact.Text(check, 3).toStdString();
  }
}

// The shipped example with a forecast, typed as its source says, under the three-year plan and
// each scenario.
TEST(ForecastProperties, ShippedExampleTiesOutInEveryMode) {
  TForecastBench b;
  const int typed = TypeExample(b.D, "vellorin-normal.zex");
  ASSERT_GT(typed, 10);
  for (int mode : {0, 1, 2, 3}) {
    b.Codes.SetParam("10010001200", QString::number(mode));
    b.D.Settle(false);
    EXPECT_EQ(CheckInvariants(b, mode), "") << "plan mode " << mode;
  }
  // January pays what the last balance sheet owes (2024 column): the VAT (VW) on its return, the
  // social debts (8C + 8D) on the 15th, the other tax debts (VQ) in month 1; the tax balance (8E) in
  // May, beside no instalment before March.
  b.Codes.SetParam("10010001200", "0");
  b.D.Settle(false);
  const int last = 3;
  EXPECT_NEAR(b.Codes.Plan("26200", 1), b.D.BoxNumber("VW", last), kCent);
  EXPECT_NEAR(b.Codes.Plan("24000", 1), b.D.BoxNumber("8C", last) + b.D.BoxNumber("8D", last), kCent);
  EXPECT_NEAR(b.Codes.Plan("27000", 1), b.D.BoxNumber("VQ", last), kCent);
  EXPECT_NEAR(b.Codes.Plan("28000", 1), 0, kCent);
  EXPECT_NEAR(b.Codes.Plan("28000", 5), b.D.BoxNumber("8E", last), kCent);
  // Ten people at 31,000 a year: a twelfth of the gross pay a month, 22 % of it withheld.
  const double gross = 10 * 31000.0 / 12;
  EXPECT_NEAR(b.Codes.Plan("23000", 1), gross * 0.78, 0.01);
  EXPECT_NEAR(b.Codes.Plan("24000", 2), gross * (0.22 + 0.33), 0.01);
  // A higher withholding rate moves pay out of the month into the next month's 15th.
  b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", "720400", 1, 0.3);
  b.D.Settle(false);
  EXPECT_NEAR(b.Codes.Plan("23000", 1), gross * 0.7, 0.01);
  EXPECT_NEAR(b.Codes.Plan("24000", 2), gross * (0.3 + 0.33), 0.01);
  EXPECT_EQ(CheckInvariants(b, 0), "") << "withholding 30 %";
  b.Codes.ClearForecast("Fact g\u00e9n\u00e9raux", "720400", 1);
  // As a user would try it: suppliers at 45 days and an investment in April, then another scenario.
  for (int column = 1; column <= 3; ++column) {
    b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", "750200", column, 45);
    b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", "730100", column, 80000);
    b.Codes.SetForecast("Fact g\u00e9n\u00e9raux", "730400", column, 4);
  }
  for (int mode : {1, 2}) {
    b.Codes.SetParam("10010001200", QString::number(mode));
    b.D.Settle(false);
    EXPECT_EQ(CheckInvariants(b, mode), "") << "45 days and an April investment, scenario " << mode;
    EXPECT_NEAR(b.Codes.Plan("54000", 12), b.Codes.Forecast("R\u00e9sultats", "716000", mode), kCent) << mode;
  }
}

} // namespace

namespace {

// What the forecast uses for an input of the general factors, year 1 to 3.
double Used(TForecastBench& b, const char* code, int year) {
  return b.Codes.Forecast("R\u00e9sultats", (std::string("9") + code).c_str(), year);
}

} // namespace

// Chained years: what is typed for the first year holds for the next ones until another value
// is typed; the loans of the history are repaid until nothing of them remains; the existing
// depreciation and the stock days start from the last history year.
TEST(ForecastCarry, TypedYearHoldsForTheLaterYears) {
  TForecastBench b(true);
  const char* const factors = "Fact g\u00e9n\u00e9raux";
  b.Codes.SetParam("10010001200", "0");
  b.Codes.SetForecast("Composantes", "110100", 1, 1000);
  b.Codes.SetForecast("Composantes", "110200", 1, 250);
  b.Codes.SetForecast("Composantes", "110800", 1, 0.4);
  b.Codes.SetForecast(factors, "720100", 1, 10);
  b.Codes.SetForecast(factors, "720200", 1, 36000);
  b.Codes.SetForecast(factors, "710200", 1, 5000);
  b.Codes.SetForecast(factors, "740400", 1, 200000);
  b.Codes.SetForecast(factors, "740500", 1, 10000);
  b.Codes.SetForecast(factors, "750300", 2, 45);
  b.D.Settle();
  for (int year = 1; year <= 3; ++year) {
    SCOPED_TRACE(year);
    EXPECT_NEAR(b.Codes.Forecast("Composantes", "110600", year), 250000, kCent);
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "401000", year), 250000, kCent);
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "408000", year), 100000, kCent);
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "414000", year), 360000, kCent);
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "413000", year), 5000, kCent);
    // The history's last year depreciated 60,000 (GA).
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "416000", year), 60000, kCent);
    EXPECT_NEAR(b.Codes.Annual("113000", 3 + year), 10, kCent);
    EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "901000", year), 0, kCent);
  }
  // Stock days: the history's in the first year, 45 from the year it is typed.
  const double historyDays = Used(b, "750300", 1);
  EXPECT_GT(historyDays, 0);
  EXPECT_NE(historyDays, 30);
  EXPECT_EQ(historyDays, std::round(historyDays));
  EXPECT_EQ(Used(b, "750300", 2), 45);
  EXPECT_EQ(Used(b, "750300", 3), 45);
  // 200,000 a year against the history's debts: the second year repays what remains, the third
  // nothing; the interest falls with the debt.
  const double opening = b.Codes.Forecast("R\u00e9sultats", "5600", 1);
  ASSERT_GT(opening, 200000);
  ASSERT_LT(opening, 400000);
  EXPECT_NEAR(Used(b, "740400", 2), opening - 200000, 1);
  EXPECT_NEAR(Used(b, "740400", 3), 0, 1);
  EXPECT_GT(Used(b, "740500", 2), 0);
  EXPECT_LT(Used(b, "740500", 2), 10000);
  EXPECT_NEAR(Used(b, "740500", 3), 0, 1);

  // Another price from the second year on; the first keeps its own.
  b.Codes.SetForecast("Composantes", "110200", 2, 300);
  b.D.Settle();
  const double turnover[] = {250000, 300000, 300000};
  for (int year = 1; year <= 3; ++year) EXPECT_NEAR(b.Codes.Forecast("Composantes", "110600", year), turnover[year - 1], kCent) << year;

  // Independent scenarios carry nothing: an empty input is the default, or nothing.
  b.Codes.SetParam("10010001200", "1");
  b.D.Settle();
  EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "414000", 1), 360000, kCent);
  EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "414000", 3), 0, kCent);
  EXPECT_NEAR(Used(b, "720300", 3), 0.42, 1e-9);
  EXPECT_NEAR(Used(b, "750300", 3), historyDays, 1e-9);
}

// Taxes left empty start from the last history year (FX: 20,000) when the history is propagated
// ("Propager l'historique", as the fixed charges, subsidies and financial income), then carry to
// the later years under chained years; a typed amount holds from its year on. Without the
// propagation they start at nothing, while the existing depreciation starts from the history
// either way.
TEST(ForecastCarry, PropagatedTaxesStartFromTheLastHistoryYear) {
  TForecastBench b(true);
  const char* const factors = "Fact g\u00e9n\u00e9raux";
  b.Codes.SetParam("10010001200", "0");
  for (const bool propagated : {true, false}) {
    SCOPED_TRACE(propagated);
    b.Codes.SetParam("10010002500", propagated ? "1" : "0");
    b.D.Settle();
    for (int year = 1; year <= 3; ++year) {
      SCOPED_TRACE(year);
      EXPECT_NEAR(Used(b, "710200", year), propagated ? 20000 : 0, kCent);
      EXPECT_NEAR(b.Codes.Forecast("R\u00e9sultats", "413000", year), propagated ? 20000 : 0, kCent);
      EXPECT_NEAR(Used(b, "730300", year), 60000, kCent);
    }
  }
  b.Codes.SetParam("10010002500", "1");
  b.Codes.SetForecast(factors, "710200", 2, 24000);
  b.D.Settle();
  const double taxes[] = {20000, 24000, 24000};
  for (int year = 1; year <= 3; ++year) EXPECT_NEAR(Used(b, "710200", year), taxes[year - 1], kCent) << year;
}
