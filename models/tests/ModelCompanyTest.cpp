// A fictitious company whose balances, ratios and supporting schedules were worked out by hand, in
// the normal and the simplified forms.
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

#include "models/tests/ModelCompany.h"

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::sheet;
using namespace zelvane::model::test;

namespace {

// The fixed assets schedule (2054) of the company's year 1.
const std::vector<std::pair<const char*, double>> kFixedAssets = {
    {"KG", 50000}, {"LY", 50000}, {"KJ", 280000}, {"KL", 20000}, {"MB", 300000}, {"KS", 380000}, {"KU", 40000},
    {"MJ", 20000}, {"MK", 400000}, {"LB", 60000}, {"MT", 60000}, {"1T", 10000}, {"2F", 10000}};

std::vector<std::pair<const char*, double>> With(std::vector<std::pair<const char*, double>> boxes,
                                                 const std::vector<std::pair<const char*, double>>& more) {
  boxes.insert(boxes.end(), more.begin(), more.end());
  return boxes;
}

class Company : public ::testing::TestWithParam<bool> {};

TEST_P(Company, BalancesAndRatiosMatchTheHandWorkedFigures) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw");
  LoadCompany(d, simplified, 1, 1.0);
  LoadCompany(d, simplified, 2, 1.1);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});

  // Amounts of year 1, worked out by hand.
  const std::pair<const char*, double> amounts[] = {
      {"401000", 1000000}, {"503000", 0}, {"504000", 1010000}, {"505000", 445000}, {"506000", 565000},
      {"509000", 350000}, {"510000", 195000}, {"513000", 135000}, {"515000", -11000}, {"516000", 124000},
      {"517000", 2000}, {"520000", 96000}, {"606000", 153000}, {"607000", 153000}, {"608000", 0},
      {"442000", 855000}, {"456000", 855000},
      {"443000", 410000}, {"706000", 1065000}, {"707000", 820000}, {"708000", 245000}, {"715000", 205000},
      {"716000", 40000}, {"901000", 0}, {"902000", 0}, {"903000", 0}, {"904000", 0}, {"905000", 0}};
  for (const auto& [code, v] : amounts) {
    EXPECT_NEAR(d.Number(code, 1), v, 1e-6) << code;
    if (v != 0) {
      EXPECT_NEAR(d.Number(code, 2), v * 1.1, 1e-6) << code;
    }
  }
  // The functional balance sheet takes current assets at gross value: the 10,000 of impairment
  // (finished goods 4,000, customers 6,000) join the stable resources and the requirement. The
  // split of the requirement differs: the simplified forms put tax, social and other debts
  // together, counted as operating.
  EXPECT_NEAR(d.Number("711000", 1), simplified ? 175000 : 190000, 1e-6);
  EXPECT_NEAR(d.Number("714000", 1), simplified ? 30000 : 15000, 1e-6);

  // Delays on twelve months of 360 days; customers and suppliers including VAT over turnover and
  // purchases with the 20 % typed by default; stocks of materials (the simplified line 050 holds
  // the finished goods too) in days of their consumption, 300,000 - 5,000; products and work in
  // progress in days of turnover; capital employed with the requirement net of its 10,000 of
  // impairment.
  const std::pair<const char*, double> ratios[] = {
      {"801000", 410000.0 / 855000}, {"802000", 260000.0 / 410000}, {"803000", 260000.0 / 153000},
      {"804000", 2.175}, {"805000", 88.2}, {"806000", 73.8}, {"807000", 194000.0 / 1200000 * 360},
      {"808000", 90000.0 / 540000 * 360}, {"809300", (simplified ? 136000.0 : 80000.0) / 295000 * 360},
      {"809600", simplified ? 0 : 56000.0 / 1000000 * 360}, {"810000", 565000.0 / 1010000}, {"811000", 0.195},
      {"812000", 0.096}, {"814000", 135000.0 / 615000}, {"815000", 12000.0 / 195000}, {"816000", 350000.0 / 565000}};
  for (const auto& [code, v] : ratios) {
    EXPECT_NEAR(d.Number(code, 1), v, 1e-9) << code;
    EXPECT_NEAR(d.Number(code, 2), v, 1e-9) << code;
  }
  // No goods for resale: no rotation. Return on opening equity: year 1 has no year before, so
  // its equity without the year's result; year 2 opens on year 1's closing equity.
  EXPECT_TRUE(d.Value("809000", 1).IsText());
  EXPECT_NEAR(d.Number("813000", 1), 96000.0 / 314000, 1e-9);
  EXPECT_NEAR(d.Number("813000", 2), 105600.0 / 410000, 1e-9);
  // Year-on-year change: amounts +10 %; nothing for the empty third year.
  TSheet& h = d.History();
  const int ca = TDossier::RowOfCode(h, "401000"), roe = TDossier::RowOfCode(h, "813000");
  const int c1 = TDossier::ColOfCode(h, "6000"), c2 = TDossier::ColOfCode(h, "7000");
  EXPECT_NEAR(h.Number(ca, c1), 0.1, 1e-12);
  // A ratio's change: the difference of its figures as shown (30,6% then 25,8%), in points.
  EXPECT_EQ(h.Text(roe, c1), QStringLiteral("-4,8"));
  EXPECT_TRUE(h.Value(roe, c2).IsText());
  EXPECT_TRUE(h.Value(ca, c2).IsText()); // an empty year is no fall of 100 %
  // The recalculation passes: the copies are cleared, the sources differ; once the sources are
  // copied, calc_verif is 0.
  EXPECT_GT(d.CalcVerif().AsNumber(), 0);
  d.CopyCheckSources();
  EXPECT_EQ(d.CalcVerif().AsNumber(), 0);
  // The graph data of the parameter book follow.
  TSheet& p = d.Sheet(*d.Admin, "P");
  TSheet* gs = nullptr;
  TArea ga;
  ASSERT_TRUE(d.Admin->NameArea("fiMarges", gs, ga));
  EXPECT_EQ(gs, &p);
  // Eight rows per period under the row of series names, values from the fourth column on, as the
  // annual tables show them; the annual tables find each code in either history.
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 3, ga.Col1 + 3 + 3), d.AnnualNumber("310000", 1), 1e-6); // EBE, year 1
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 8 + 6, ga.Col1 + 3 + 6), d.AnnualNumber("226000", 2), 1e-6); // net result, year 2
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 3, ga.Col1 + 3 + 3), 195000, 1e-6);
  EXPECT_NEAR(p.Number(ga.Row1 + 1 + 8 + 6, ga.Col1 + 3 + 6), 96000 * 1.1, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("510000", 2), d.Number("442000", 2), 1e-6); // total assets
}

// The boxes of the normal forms that stand for them: the 2057's debts due within one year, the
// 2058-C's VAT, the 2056's split of the write-backs and the grants taken to income inside HB.
TEST(NormalBoxes, EachFeedsTheAnalysis) {
  TDossier d("histo.ztw", false, false);
  for (const int column : {1, 2}) LoadCompany(d, false, column, 1.0);
  d.Space.FullRecalc();
  const double caf = d.Number("606000", 1), current = d.Number("804000", 1);
  EXPECT_NEAR(caf, 153000, 1e-6);
  // Without the 2057, the 2058-C and the 2056: all debts but the borrowings, the typed VAT rate,
  // FP whole.
  EXPECT_NEAR(current, 2.175, 1e-9);
  EXPECT_NEAR(d.Number("807000", 1), 194000.0 / 1200000 * 360, 1e-9);
  EXPECT_NEAR(d.Number("407500", 1), 5000, 1e-9);

  for (const int column : {1, 2}) {
    d.SetBox("VZ", column, 150000);    // debts due within one year
    d.SetBox("YY", column, 190000);    // VAT collected
    d.SetBox("YZ", column, 80000);     // VAT deductible
    d.SetBox("UF", column, 3000);      // operating write-backs: FP's other 2,000 are transfers of charges
    d.SetCode("363500", column, 2500); // investment grants taken to income inside HB
  }
  d.Space.FullRecalc();
  EXPECT_NEAR(d.Number("804000", 1), 435000.0 / 150000, 1e-9);
  EXPECT_NEAR(d.Number("807000", 1), 194000.0 / 1190000 * 360, 1e-9);
  EXPECT_NEAR(d.Number("808000", 1), 90000.0 / 530000 * 360, 1e-9);
  EXPECT_NEAR(d.Number("407500", 1), 3000, 1e-9);
  EXPECT_NEAR(d.Number("407000", 1), 3000, 1e-9);
  EXPECT_NEAR(d.Number("420300", 1), 5500, 1e-9);
  EXPECT_NEAR(d.Number("420500", 1), 2500, 1e-9);
  // The CAF keeps the transfers of charges (cash) and still deducts the grants.
  EXPECT_NEAR(d.Number("606000", 1), caf + 2000, 1e-6);
  EXPECT_NEAR(d.Number("608000", 1), 0, 1e-9);
  EXPECT_NEAR(d.AnnualNumber("702000", 2), caf + 2000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("703000", 2), 5500, 1e-6);
}

TEST_P(Company, ImbalanceMissingInputsAndNegativeEquityShowWithoutBreaking) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw");
  LoadCompany(d, simplified, 1, 1.0);
  // Year 2: only part of the accounts (no balance sheet).
  d.SetBox(simplified ? "214" : "FF", 2, 500000);
  // Year 3: losses carried forward exceed the equity, and suppliers are 5,000 higher than the
  // assets allow.
  LoadCompany(d, simplified, 3, 1.0);
  d.SetBox(simplified ? "134" : "DH", 3, -500000);
  d.SetBox(simplified ? "166" : "DX", 3, 95000);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
  EXPECT_EQ(ErrorCells(*d.Admin), std::vector<QString>{});

  EXPECT_EQ(d.Number("905000", 1), 0);
  // The mark shows only when set.
  TSheet& h = d.History();
  const int mark = TDossier::RowOfCode(h, "905000");
  EXPECT_EQ(h.Text(mark, 3), "");
  EXPECT_EQ(h.Text(mark, 5), "1");
  // Year 2: the result of the income statement is not in the balance sheet.
  EXPECT_EQ(d.Number("902000", 2), 500000);
  EXPECT_EQ(d.Number("905000", 2), 1);
  EXPECT_TRUE(d.Value("801000", 2).IsText()); // no balance sheet: no equity ratio
  // Year 3.
  EXPECT_NEAR(d.Number("443000", 3), -94000, 1e-6);
  EXPECT_NEAR(d.Number("901000", 3), 499000, 1e-6);
  EXPECT_EQ(d.Number("904000", 3), 1);
  EXPECT_EQ(d.Number("905000", 3), 1);
  EXPECT_NEAR(d.Number("802000", 3), 260000.0 / -94000, 1e-9);
  TSheet& sum = d.Sheet(*d.Histo, "Hist.zelvane");
  EXPECT_EQ(sum.Number(TDossier::RowOfCode(sum, "29000"), 8), 1);
  // The marks the information panel lists: critical in column 24, secondary in column 25.
  const struct {
    const char* code;
    int critical, secondary;
  } marks[] = {{"901000", 1, 0}, {"902000", 1, 0}, {"904000", 0, 1}, {"905000", 0, 0}, {"443000", 0, 0}};
  for (const auto& m : marks) {
    const int row = TDossier::RowOfCode(h, m.code);
    EXPECT_EQ(h.Number(row, 24), m.critical) << m.code;
    EXPECT_EQ(h.Number(row, 25), m.secondary) << m.code;
  }
}

// The supporting schedules: their totals, and the identities the imbalance mark checks (the
// company's net result is 96,000 in year 1).
TEST_P(Company, SupportingSchedulesTotalAndCheck) {
  const bool simplified = GetParam();
  struct TCase {
    const char* what;
    std::vector<std::pair<const char*, double>> boxes;
    double difference;
  };
  const std::vector<TCase> normal = {
      {"consistent",
       {{"QD", 100000}, {"QE", 30000}, {"QF", 10000}, {"QG", 120000}, {"WA", 96000}, {"K4", 50000}, {"K5", 20000}, {"K6", 30000}},
       0},
      {"depreciation movements do not add up", {{"QD", 100000}, {"QE", 30000}, {"QG", 120000}}, 10000},
      {"accounting profit differs from the income statement", {{"WA", 90000}}, 6000},
      {"a loss declared for a profit", {{"WS", 96000}}, 192000},
      {"losses carried forward do not add up", {{"K4", 50000}, {"K5", 20000}, {"K6", 25000}}, 5000},
      // Fixed assets rolled forward to the balance sheet's gross fixed assets (820,000).
      {"fixed assets consistent", kFixedAssets, 0},
      {"fixed assets: closing total is not the balance sheet's", {{"KG", 50000}, {"LY", 50000}}, 820000 - 50000},
      {"fixed assets: a line does not roll forward", With(kFixedAssets, {{"MK", 390000}}), 10000 + 10000},
      // Provisions: the company's 15,000 provisions for risks, stock impairment.
      {"provisions consistent",
       {{"4A", 10000}, {"4B", 5000}, {"4D", 15000}, {"5Z", 10000}, {"TV", 5000}, {"TX", 15000}, {"6N", 3000},
        {"6P", 4000}, {"6R", 3000}, {"6S", 4000}, {"UE", 9000}, {"UF", 3000}},
       0},
      {"provisions: total does not roll forward nor match the balance sheet",
       {{"4A", 10000}, {"4B", 5000}, {"4D", 15000}, {"5Z", 10000}, {"TV", 5000}, {"TX", 14000}}, 1000 + 1000},
      {"provisions: breakdown of the charges does not add up", {{"6P", 4000}, {"6S", 4000}, {"UE", 3000}}, 1000},
      {"maturities consistent", {{"UX", 200000}, {"VB", 30000}, {"VU", 230000}, {"UL", 8000}, {"UM", 3000}, {"UN", 5000}, {"VV", 8000}}, 0},
      {"maturities do not add up", {{"UX", 200000}, {"VB", 30000}, {"VU", 220000}, {"UL", 8000}, {"UM", 3000}}, 18000 + 5000},
      // Regulated provisions by line: derogatory depreciation 10,000 + 4,000 - 1,000 = 13,000, the balance
      // sheet's regulated provisions (taken out of the other reserves).
      {"regulated provisions consistent",
       {{"3X", 10000}, {"TM", 4000}, {"TN", 1000}, {"TO", 13000}, {"3Z", 10000}, {"TS", 4000}, {"TT", 1000},
        {"TU", 13000}, {"DK", 13000}, {"DG", 187000}},
       0},
      {"regulated provisions: the line does not roll forward nor add up to the total",
       {{"3X", 10000}, {"TM", 4000}, {"TN", 1000}, {"TO", 12000}, {"3Z", 10000}, {"TS", 4000}, {"TT", 1000},
        {"TU", 13000}, {"DK", 13000}, {"DG", 187000}},
       1000 + 1000},
      {"loans split by maturity do not add up", {{"UP", 10000}, {"UR", 2000}, {"US", 7000}, {"UT", 5000}, {"UV", 5000}}, 1000},
      // A full tax result: profit 96,000 + non-deductible provision 5,000 - provision taxed earlier
      // 1,000 = 100,000, less losses of 20,000; last year's result allocated; 2052 FW and FX detailed.
      {"tax result, losses, provisions and allocation agree",
       {{"WA", 96000}, {"WI", 5000}, {"WU", 1000}, {"XI", 100000}, {"XL", 20000}, {"XN", 80000},
        {"K4", 50000}, {"K5", 20000}, {"K6", 30000}, {"8X", 5000}, {"8Y", 1000}, {"0C", 4000}, {"0D", 90000},
        {"ZB", 4500}, {"ZE", 50000}, {"ZG", 39500}, {"YT", 100000}, {"ST", 50000}, {"YX", 20000}},
       0},
      {"taxable result differs from add-backs less deductions", {{"WA", 96000}, {"WI", 5000}, {"XI", 100000}}, 1000},
      {"result after losses differs", {{"WA", 96000}, {"XI", 96000}, {"XL", 20000}, {"XN", 86000}}, 10000},
      {"losses set off differ between the two schedules",
       {{"WA", 96000}, {"XI", 96000}, {"XL", 20000}, {"XN", 76000}, {"K4", 50000}, {"K5", 15000}, {"K6", 35000}},
       5000},
      {"non-deductible provisions not reported as add-backs", {{"WA", 96000}, {"XI", 96000}, {"8X", 5000}}, 5000},
      {"allocation differs from its sources", {{"0D", 90000}, {"ZE", 50000}}, 40000},
      {"external charges detail differs from the income statement", {{"YT", 100000}}, 50000},
  };
  // 2033-C of the simplified company: its gross fixed assets (820,000) by kind, plant bought and
  // sold during the year and depreciated; 2033-D: losses of an earlier year set off (2033-B 360).
  const std::vector<std::pair<const char*, double>> fixedAssets = {
      {"420", 50000}, {"426", 50000}, {"430", 300000}, {"436", 300000}, {"440", 380000}, {"442", 40000},
      {"444", 10000}, {"446", 410000}, {"470", 50000}, {"476", 50000}, {"480", 10000}, {"486", 10000},
      {"530", 220000}, {"532", 40000}, {"534", 10000}, {"536", 250000}};
  const std::vector<std::pair<const char*, double>> losses = {
      {"982", 50000}, {"983", 20000}, {"984", 30000}, {"870", 30000}, {"360", 20000}};
  const std::vector<TCase> simple = {
      {"consistent", With(fixedAssets, losses), 0},
      {"plant at the end of the year does not follow its movements", With(fixedAssets, {{"446", 400000}}), 20000},
      {"depreciation movements do not add up", With(fixedAssets, {{"536", 240000}}), 10000},
      {"losses carried forward do not add up", With(losses, {{"984", 25000}, {"870", 25000}}), 5000},
      {"losses set off differ from the taxable result", With(losses, {{"360", 15000}}), 5000},
      // 2033-D provisions: derogatory depreciation 10,000 + 4,000 - 1,000 = 13,000; a provision for
      // risks that does not roll forward.
      {"provisions consistent", {{"D-AA", 10000}, {"D-BA", 4000}, {"D-CA", 1000}, {"D-DA", 13000}}, 0},
      {"provisions: a line does not roll forward", {{"D-AC", 15000}, {"D-BC", 5000}, {"D-DC", 18000}}, 2000},
  };
  for (const auto& c : simplified ? simple : normal) {
    TDossier d(simplified ? "histo-s.ztw" : "histo.ztw");
    LoadCompany(d, simplified, 1, 1.0);
    for (const auto& [box, v] : c.boxes) d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{}) << c.what;
    EXPECT_NEAR(d.Number("904500", 1), c.difference, 1e-6) << c.what;
    EXPECT_EQ(d.Number("905000", 1), c.difference != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(d.Number("901000", 1), 0) << c.what;
  }
  if (simplified) {
    // Form totals of 2033-C and the taxable result of 2033-B (profit 96,000, losses set off 20,000).
    TDossier d("histo-s.ztw");
    LoadCompany(d, true, 1, 1.0);
    for (const auto& [box, v] : With(fixedAssets, losses)) d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    const std::pair<const char*, double> totals[] = {{"490", 790000}, {"492", 40000}, {"494", 10000},
                                                     {"496", 820000}, {"570", 220000}, {"576", 250000},
                                                     {"312", 96000}, {"314", 0}, {"352", 96000},
                                                     {"354", 0}, {"370", 76000}, {"372", 0}};
    for (const auto& [b, v] : totals) EXPECT_EQ(d.BoxNumber(b, 1), v) << b;
    // 2033-D provisions total: the 30 % increases are part of the derogatory depreciation.
    for (const auto& [box, v] : std::vector<std::pair<const char*, double>>{
             {"D-DA", 13000}, {"D-DN", 3000}, {"D-DC", 15000}, {"D-DE", 2000}})
      d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    EXPECT_EQ(d.BoxNumber("D-DH", 1), 30000);
    // 2033-E: turnover 1,030,000 + other income 20,000 - charges 570,000 (rents on line 310
    // included) = value added 480,000.
    const std::pair<const char*, double> valueAdded[] = {
        {"108", 1000000}, {"118", 10000}, {"119", 5000}, {"105", 15000}, {"115", 2000}, {"143", 8000},
        {"113", 6000},    {"111", 4000},  {"121", 400000}, {"125", 100000}, {"E310", 50000}, {"133", 10000},
        {"148", 5000},    {"135", 3000},  {"150", 2000}};
    for (const auto& [box, v] : valueAdded) d.SetBox(box, 1, v);
    d.Space.FullRecalc();
    EXPECT_EQ(d.BoxNumber("106", 1), 1030000);
    EXPECT_EQ(d.Number("229000", 1), 20000);
    EXPECT_EQ(d.Number("240000", 1), 570000);
    EXPECT_EQ(d.Number("241000", 1), 480000);
    return;
  }
  // Form totals of the schedules.
  TDossier d("histo.ztw");
  const std::pair<const char*, double> inputs[] = {
      {"CZ", 1},  {"KG", 10}, {"KS", 20}, {"1T", 5},  {"KU", 7},  {"1V", 3},  {"KE", 2},  {"KT", 9},  {"1R", 4},
      {"LY", 11}, {"NE", 2},  {"IP", 3},  {"ND", 1},  {"IZ", 4},  {"D0", 5},  {"CY", 1},  {"RE", 3},  {"PE", 2},
      {"QD", 4},  {"QG", 6},  {"PL", 2},
      {"6A", 1},  {"6W", 2},  {"TU", 3},  {"TX", 4},  {"UX", 5},  {"VS", 6},  {"8B", 7},  {"VG", 8},
      {"WA", 3},  {"RA", 1},  {"WQ", 2},  {"WS", 1},  {"XG", 4},  {"K6", 7},  {"YJ", 2},  {"ZV", 1},  {"9S", 2},
      {"9T", 4},  {"0C", 1},  {"0D", 6},  {"ZB", 2},  {"ZG", 3},  {"XQ", 3},  {"ST", 1}};
  for (const auto& [box, v] : inputs) d.SetBox(box, 1, v);
  d.Space.FullRecalc();
  const std::pair<const char*, double> totals[] = {
      {"LN", 30}, {"LQ", 5}, {"0G", 36}, {"LP", 7}, {"LS", 3}, {"0J", 10}, {"LO", 9}, {"LR", 4}, {"0H", 15},
      {"NH", 13}, {"IY", 3}, {"NG", 1}, {"I3", 4}, {"I4", 7}, {"0L", 18}, {"RK", 6}, {"QU", 4}, {"0N", 10},
      {"QX", 8},  {"0R", 8}, {"7B", 1}, {"UA", 2},
      {"UD", 9},  {"VT", 11}, {"VY", 15},
      {"WR", 6},  {"XH", 5},  {"YK", 9},  {"YN", 3},  {"YO", 4},  {"0F", 7},  {"ZH", 5},  {"ZJ", 4}};
  for (const auto& [b, v] : totals) EXPECT_EQ(d.BoxNumber(b, 1), v) << b;
}

INSTANTIATE_TEST_SUITE_P(Histories, Company, ::testing::Values(false, true));

// Functional balance sheet: shareholders' current accounts of the simplified forms are financial
// debts, as in the normal history; deferred charges, redemption premiums and translation
// differences on the asset side are stable uses. Each case changes one box of the company's year 1.
TEST(HistoryMends, FunctionalBalanceSheetPlacesEachItem) {
  struct TCase {
    bool simplified;
    const char* box;
    double value;
    std::vector<std::pair<const char*, double>> expected;
  };
  const TCase cases[] = {
      {true, "169", 20000, {{"446000", 260000 + 20000}, {"450000", 75000 - 20000}, {"711000", 175000 + 20000},
                            {"714000", 30000}, {"708000", 245000 + 20000}}},
      {false, "CW", 3000, {{"707000", 820000 + 3000}, {"714000", 15000}, {"711000", 190000}}},
      {false, "CN", 2000, {{"707000", 820000 + 2000}, {"714000", 15000}}},
  };
  for (const auto& c : cases) {
    TDossier d(c.simplified ? "histo-s.ztw" : "histo.ztw");
    LoadCompany(d, c.simplified, 1, 1.0);
    d.SetBox(c.box, 1, c.value);
    d.Space.FullRecalc();
    for (const auto& [code, v] : c.expected) EXPECT_NEAR(d.Number(code, 1), v, 1e-6) << c.box << " " << code;
  }
  // The level column the masking options read (column 22), and the code column kept beyond the
  // notes written 67 columns right of the last visible column.
  TDossier d("histo.ztw");
  TSheet& h = d.History();
  EXPECT_EQ(h.Number(TDossier::RowOfCode(h, "500000"), 22), 1);
  EXPECT_EQ(h.Number(TDossier::RowOfCode(h, "501000"), 22), 4);
  EXPECT_GT(h.LastCol(), 7 + 67);
}

} // namespace
