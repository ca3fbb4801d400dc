// The funding and cash-flow tables of one company's second year, worked by hand to the euro, in
// the normal forms with and without their schedules and in the simplified forms with and without
// theirs: each table ties whatever the return gives, and the footnotes say what was derived.
//
// The company (year 1 then year 2): result 96,000 then 105,600; gross fixed assets 820,000 then
// 902,000, depreciation 400,000 then 440,000 (charge 66,000); impairments of the finished goods
// and customers 10,000 then 11,000, provisions for risks 15,000 then 16,500 (charges 2,900 and
// 1,500 of year 2, write-backs 1,900 within the 5,500 of FP, the rest transfers of charges);
// assets sold for 8,800 (HB) at a book value of 6,600 (HF); capital 100,000 then 110,000 raised in
// cash; reserves and retained earnings 214,000 then 235,400; financial debts without the
// overdrafts 230,000 then 253,000. The balance sheets: working capital 24,500 higher, of which
// requirement 20,500 and net treasury 4,000 (40,000 to 44,000).
//
// With the schedules (2054: acquisitions 114,600 and disposals at gross value 32,600; 2055: 26,000
// of depreciation written back on them; 2056: write-backs UF 1,900; ZE 74,600; VJ 60,000 and VK
// 37,000), the simplified forms giving the same in the 2033-C, the 2033-D and their typed rows:
//   self-financing capacity 105,600 + charges 70,400 - write-backs 1,900 - proceeds 8,800 + book
//   value 6,600 = 171,900; sources 171,900 + 8,800 + 10,000 + 60,000 = 250,700; uses 114,600 +
//   74,600 + 37,000 = 226,200; change in working capital 24,500 = 19,000 + 1,500 + 4,000.
// Without them (normal forms):
//   self-financing capacity with FP whole as write-backs: 105,600 + 70,400 - 5,500 - 8,800 + 6,600
//   = 168,300 (1); dividends 96,000 - 21,400 = 74,600 (3); borrowings the net change 23,000 (4);
//   acquisitions what the sources leave: 168,300 + 8,800 + 10,000 + 23,000 - 74,600 - 24,500 =
//   111,000, that is the change in gross 82,000 plus the gross value sold 29,000 = book value 6,600
//   + depreciation written back 22,400 (charges 70,400 - write-backs 5,500 - change in depreciation,
//   impairments and provisions 42,500).
// With the 2054 alone: the write-backs are what the balance sheets imply, 70,400 - 42,500 -
//   (32,600 - 6,600) = 1,900 (2), so the capacity is 171,900 again.
// Simplified without 2033-C and 2033-D: the write-backs typed (1,900) stand, the acquisitions are
//   derived: 171,900 + 8,800 + 10,000 + 23,000 - 74,600 - 24,500 = 114,600 (1).
#include "ModelDossier.h"

#include <gtest/gtest.h>

using namespace zelvane::model::test;

namespace {

struct TYearBox {
  const char* Box;
  double Year1, Year2;
};

// The balance sheets and income statements of the normal forms.
const TYearBox kNormalYears[] = {
    {"FF", 800000, 880000}, {"FI", 200000, 220000}, {"FM", 10000, 11000},   {"FO", 8000, 8800},     {"FP", 5000, 5500},
    {"FQ", 1000, 1100},     {"FU", 300000, 330000}, {"FV", -5000, -5500},   {"FW", 150000, 165000}, {"FX", 28000, 30800},
    {"FY", 250000, 275000}, {"FZ", 100000, 110000}, {"GA", 60000, 66000},   {"GC", 2500, 2900},     {"GD", 1500, 1500},
    {"GE", 2000, 2200},     {"GL", 1000, 1100},     {"GR", 12000, 13200},   {"HB", 8000, 8800},     {"HF", 6000, 6600},
    {"HK", 30000, 33000},   {"AN", 50000, 55000},   {"AP", 300000, 330000}, {"AQ", 120000, 132000}, {"AR", 400000, 440000},
    {"AS", 250000, 275000}, {"AT", 60000, 66000},   {"AU", 30000, 33000},   {"BF", 10000, 11000},   {"BL", 80000, 88000},
    {"BR", 60000, 66000},   {"BS", 4000, 4400},     {"BX", 200000, 220000}, {"BY", 6000, 6600},     {"BZ", 30000, 33000},
    {"CD", 20000, 22000},   {"CF", 50000, 55000},   {"CH", 5000, 5500},     {"DA", 100000, 110000}, {"DD", 10000, 11000},
    {"DG", 200000, 220000}, {"DH", 4000, 4400},     {"DI", 96000, 105600},  {"DP", 15000, 16500},   {"DU", 250000, 275000},
    {"EH", 30000, 33000},   {"DV", 10000, 11000},   {"DX", 90000, 99000},   {"DY", 60000, 66000},   {"DZ", 5000, 5500},
    {"EA", 10000, 11000},   {"EB", 5000, 5500}};
// 2054, 2055 and 2056 of year 2 (year 1's are left empty: it has no table), ZE, VJ and VK.
const TYearBox kNormalYear2Schedules[] = {
    {"KG", 0, 50000},  {"KI", 0, 5000},   {"LY", 0, 55000},  {"KJ", 0, 300000}, {"KL", 0, 30000},  {"MB", 0, 330000},
    {"KS", 0, 400000}, {"KU", 0, 72600},  {"MJ", 0, 32600},  {"MK", 0, 440000}, {"KV", 0, 60000},  {"KX", 0, 6000},
    {"MN", 0, 66000},  {"1T", 0, 10000},  {"1V", 0, 1000},   {"2F", 0, 11000},  {"PM", 0, 120000}, {"PN", 0, 12000},
    {"PQ", 0, 132000}, {"PZ", 0, 250000}, {"QA", 0, 51000},  {"QB", 0, 26000},  {"QC", 0, 275000}, {"QD", 0, 30000},
    {"QE", 0, 3000},   {"QG", 0, 33000},  {"5V", 0, 15000},  {"5W", 0, 1500},   {"5Y", 0, 16500},  {"5Z", 0, 15000},
    {"TV", 0, 1500},   {"TX", 0, 16500},  {"6N", 0, 4000},   {"6P", 0, 1300},   {"6R", 0, 900},    {"6S", 0, 4400},
    {"6T", 0, 6000},   {"6U", 0, 1600},   {"6V", 0, 1000},   {"6W", 0, 6600},   {"UE", 0, 4400},   {"UF", 0, 1900},
    {"ZE", 0, 74600},  {"VJ", 0, 60000},  {"VK", 0, 37000}};
const char* const kFixedAssetBoxes[] = {"KG", "KI", "LY", "KJ", "KL", "MB", "KS", "KU", "MJ", "MK", "KV", "KX", "MN", "1T", "1V", "2F"};

const TYearBox kSimplifiedYears[] = {
    {"214", 800000, 880000}, {"218", 200000, 220000}, {"222", 10000, 11000},  {"230", 6000, 6600},     {"238", 300000, 330000},
    {"240", -5000, -5500},   {"242", 150000, 165000}, {"226", 8000, 8800},    {"244", 28000, 30800},   {"250", 250000, 275000},
    {"252", 100000, 110000}, {"254", 60000, 66000},   {"256", 4000, 4400},    {"262", 2000, 2200},     {"280", 1000, 1100},
    {"290", 8000, 8800},     {"294", 12000, 13200},   {"300", 6000, 6600},    {"306", 30000, 33000},   {"028", 810000, 891000},
    {"030", 400000, 440000}, {"040", 10000, 11000},   {"050", 140000, 154000}, {"052", 4000, 4400},    {"068", 200000, 220000},
    {"070", 6000, 6600},     {"072", 30000, 33000},   {"080", 20000, 22000},  {"084", 50000, 55000},   {"092", 5000, 5500},
    {"120", 100000, 110000}, {"126", 10000, 11000},   {"132", 200000, 220000}, {"134", 4000, 4400},    {"136", 96000, 105600},
    {"154", 15000, 16500},   {"156", 260000, 286000}, {"166", 90000, 99000},  {"172", 75000, 82500},   {"174", 5000, 5500}};
// What the simplified forms give only as typed rows: overdrafts, write-backs, proceeds, book value.
const TYearBox kSimplifiedTyped[] = {{"361000", 30000, 33000}, {"362000", 1500, 1900}, {"363000", 8000, 8800}, {"364000", 6000, 6600}};
// 2033-C and 2033-D of year 2, and the typed borrowings, repayments and dividends.
const TYearBox kSimplifiedYear2Schedules[] = {
    {"420", 0, 50000},   {"422", 0, 5000},   {"426", 0, 55000},  {"430", 0, 300000}, {"432", 0, 30000},  {"436", 0, 330000},
    {"440", 0, 400000},  {"442", 0, 72600},  {"444", 0, 32600},  {"446", 0, 440000}, {"450", 0, 60000},  {"452", 0, 6000},
    {"456", 0, 66000},   {"480", 0, 10000},  {"482", 0, 1000},   {"486", 0, 11000},  {"520", 0, 120000}, {"522", 0, 12000},
    {"526", 0, 132000},  {"530", 0, 250000}, {"532", 0, 51000},  {"534", 0, 26000},  {"536", 0, 275000}, {"540", 0, 30000},
    {"542", 0, 3000},    {"546", 0, 33000},  {"D-AC", 0, 15000}, {"D-BC", 0, 1500},  {"D-DC", 0, 16500}, {"D-AE", 0, 4000},
    {"D-BE", 0, 1300},   {"D-CE", 0, 900},   {"D-DE", 0, 4400},  {"D-AF", 0, 6000},  {"D-BF", 0, 1600},  {"D-CF", 0, 1000},
    {"D-DF", 0, 6600}};
const TYearBox kSimplifiedTypedFlows[] = {{"364300", 0, 60000}, {"364400", 0, 37000}, {"364500", 0, 74600}};

enum class TFundingReturn { NormalSchedules, NormalBare, Normal2054, SimplifiedSchedules, SimplifiedBare };

struct TFundingCase {
  const char* Name;
  TFundingReturn Return;
  double Capacity, Borrowings, Acquisitions, Repayments;
  const char* Derived; // the footnotes shown, "1234" for all
};

// Lines every case shares: proceeds, capital, grants, dividends, reductions, the balance sheets'
// changes, the difference and the treasury.
const std::pair<const char*, double> kFundingShared[] = {
    {"703000", 8800},  {"704000", 10000},  {"704500", 0},     {"709000", 74600},  {"709500", 0},     {"713000", 24500},
    {"716000", 4000},  {"717000", 0},      {"802000", -20500}, {"805000", 8800},
    {"807000", -64600}, {"808000", 23000}, {"809000", -41600}, {"811000", 4000},  {"812000", 40000},  {"813000", 44000},
    {"814000", 0}};

class FundingTables : public ::testing::TestWithParam<TFundingCase> {};

TEST_P(FundingTables, SecondYearTiesToTheEuro) {
  const TFundingCase& c = GetParam();
  const bool simplified = c.Return == TFundingReturn::SimplifiedSchedules || c.Return == TFundingReturn::SimplifiedBare;
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw", false, false);
  auto type = [&](const auto& boxes, bool code) {
    for (const TYearBox& b : boxes)
      for (int column : {1, 2}) {
        const double v = column == 1 ? b.Year1 : b.Year2;
        if (v == 0) continue;
        if (code) d.SetCode(QString::fromLatin1(b.Box), column, v);
        else d.SetBox(QString::fromLatin1(b.Box), column, v);
      }
  };
  if (simplified) {
    type(kSimplifiedYears, false);
    type(kSimplifiedTyped, true);
    if (c.Return == TFundingReturn::SimplifiedSchedules) {
      type(kSimplifiedYear2Schedules, false);
      type(kSimplifiedTypedFlows, true);
    }
  } else {
    type(kNormalYears, false);
    if (c.Return == TFundingReturn::NormalSchedules) type(kNormalYear2Schedules, false);
    if (c.Return == TFundingReturn::Normal2054)
      for (const TYearBox& b : kNormalYear2Schedules)
        for (const char* box : kFixedAssetBoxes)
          if (QLatin1String(b.Box) == QLatin1String(box)) d.SetBox(QString::fromLatin1(box), 2, b.Year2);
  }
  d.SetCode(QStringLiteral("18000"), 1, 12);
  d.SetCode(QStringLiteral("18000"), 2, 12);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Annual), std::vector<QString>{});
  // The balance sheets balance in both years.
  EXPECT_NEAR(d.AnnualNumber("510000", 2), d.AnnualNumber("521000", 2), 0.005);

  const double sources = c.Capacity + 8800 + 10000 + c.Borrowings;
  const double uses = c.Acquisitions + 74600 + c.Repayments;
  const std::pair<const char*, double> lines[] = {
      {"702000", c.Capacity}, {"705000", c.Borrowings},    {"706000", sources},       {"708000", c.Acquisitions},
      {"710000", c.Repayments}, {"711000", uses},          {"801000", c.Capacity},    {"803000", c.Capacity - 20500},
      {"804000", -c.Acquisitions}, {"806000", 8800 - c.Acquisitions}, {"406000", c.Capacity}};
  for (const auto& [code, v] : lines) EXPECT_NEAR(d.AnnualNumber(code, 2), v, 0.005) << code;
  for (const auto& [code, v] : kFundingShared) EXPECT_NEAR(d.AnnualNumber(code, 2), v, 0.005) << code;
  // The simplified forms give the payables on fixed assets and the other debts (1,500 more) with
  // the tax and social debts, so their requirement splits otherwise; its total is the same.
  EXPECT_NEAR(d.AnnualNumber("714000", 2), simplified ? 17500 : 19000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("715000", 2), simplified ? 3000 : 1500, 0.005);

  // Each derived line bears its footnote's number in the share column, in both tables, and the
  // footnote stands below each table; nothing in year 1, which has no table. The footnotes shown
  // are numbered in their order from 1 ("134" reads (1), (2), (3)).
  TSheet& annual = d.Annual->Sheet(1);
  const QString derived = QString::fromLatin1(c.Derived);
  const auto number = [&](char n) { return derived.indexOf(QLatin1Char(n)) + 1; };
  const std::pair<const char*, char> marks[] = {{"708000", '1'}, {"804000", '1'}, {"702000", '2'}, {"801000", '2'},
                                                {"709000", '3'}, {"807000", '3'}, {"705000", '4'}, {"710000", '4'},
                                                {"808000", '4'}};
  for (const auto& [code, n] : marks) {
    const QString want = derived.contains(QLatin1Char(n)) ? QStringLiteral("(%1)").arg(number(n)) : QString();
    EXPECT_EQ(d.AnnualValue(code, 2, true).AsText(), want) << code;
    EXPECT_EQ(d.AnnualValue(code, 1, true).AsText(), QString()) << code;
  }
  const int level = TDossier::ColOfCode(annual, QStringLiteral("24000"));
  ASSERT_GT(level, 0);
  for (int n = 1; n <= 4; ++n)
    for (const char* base : {"718000", "815000"}) {
      const int row = TDossier::RowOfCode(annual, QString::number(QString::fromLatin1(base).toInt() + 100 * (n - 1)));
      ASSERT_GT(row, 0);
      const bool shown = derived.contains(QChar(u'0' + n));
      if (shown) EXPECT_TRUE(annual.Text(row, 1).startsWith(QStringLiteral("(%1) ").arg(number(char('0' + n))))) << annual.Text(row, 1).toStdString();
      EXPECT_EQ(annual.Number(row, level) == -1, !shown) << base << " " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Returns, FundingTables,
    ::testing::Values(TFundingCase{"NormalWithSchedules", TFundingReturn::NormalSchedules, 171900, 60000, 114600, 37000, ""},
                      TFundingCase{"NormalWithout", TFundingReturn::NormalBare, 168300, 23000, 111000, 0, "134"},
                      TFundingCase{"NormalWith2054Alone", TFundingReturn::Normal2054, 171900, 23000, 114600, 0, "234"},
                      TFundingCase{"SimplifiedWithSchedules", TFundingReturn::SimplifiedSchedules, 171900, 60000, 114600, 37000, ""},
                      TFundingCase{"SimplifiedWithout", TFundingReturn::SimplifiedBare, 171900, 23000, 114600, 0, "134"}),
    [](const ::testing::TestParamInfo<TFundingCase>& info) { return std::string(info.param.Name); });

// The same company with loan issue costs to spread (CW) of 4,000 then 7,000, paid from the cash
// (55,000 - 7,000 = 48,000; year 1 50,000 - 4,000 = 46,000), their spreading charged from year 3.
// The balance sheets: stable uses 3,000 higher (82,000 + 3,000 = 85,000), net treasury 36,000 then
// 37,000 (+1,000), working capital 24,500 - 3,000 = 21,500 higher = 19,000 + 1,500 + 1,000.
// With the 2054 (and the 2056 or not) the acquisitions take the deferred charges the schedule does
// not list: 114,600 + 3,000 = 117,600; sources 171,900 + 8,800 + 10,000 + borrowings, uses 117,600 +
// 74,600 + repayments: 250,700 - 229,200 = 21,500 with VJ and VK; with the 2054 alone the write-backs
// the balance sheets imply stay 1,900 (capacity 171,900, borrowings the net 23,000), not 4,900.
// Without schedules the acquisitions are what the sources leave: 168,300 + 8,800 + 10,000 + 23,000 -
// 74,600 - 21,500 = 114,000 (change in gross 85,000 + gross value sold 29,000).
TEST(FundingTablesDeferredCharges, EveryChangeIsTheDifferenceOfTheBalanceSheets) {
  struct TDeferredCase {
    const char* Name;
    TFundingReturn Return;
    double Capacity, Borrowings, Acquisitions, Repayments;
  };
  const TDeferredCase cases[] = {{"schedules", TFundingReturn::NormalSchedules, 171900, 60000, 117600, 37000},
                                 {"2054 alone", TFundingReturn::Normal2054, 171900, 23000, 117600, 0},
                                 {"without schedules", TFundingReturn::NormalBare, 168300, 23000, 114000, 0}};
  for (const TDeferredCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDossier d("histo.ztw", false, false);
    for (const TYearBox& b : kNormalYears)
      for (int column : {1, 2}) d.SetBox(QString::fromLatin1(b.Box), column, column == 1 ? b.Year1 : b.Year2);
    d.SetBox(QStringLiteral("CW"), 1, 4000);
    d.SetBox(QStringLiteral("CW"), 2, 7000);
    d.SetBox(QStringLiteral("CF"), 1, 46000);
    d.SetBox(QStringLiteral("CF"), 2, 48000);
    for (const TYearBox& b : kNormalYear2Schedules) {
      bool fixedAsset = false;
      for (const char* box : kFixedAssetBoxes) fixedAsset = fixedAsset || QLatin1String(b.Box) == QLatin1String(box);
      if (c.Return == TFundingReturn::NormalSchedules || (c.Return == TFundingReturn::Normal2054 && fixedAsset))
        d.SetBox(QString::fromLatin1(b.Box), 2, b.Year2);
    }
    d.SetCode(QStringLiteral("18000"), 1, 12);
    d.SetCode(QStringLiteral("18000"), 2, 12);
    d.Space.FullRecalc();
    EXPECT_EQ(ErrorCells(*d.Annual), std::vector<QString>{});
    EXPECT_NEAR(d.AnnualNumber("510000", 2), d.AnnualNumber("521000", 2), 0.005);
    EXPECT_NEAR(d.AnnualNumber("603000", 2) - d.AnnualNumber("603000", 1), 21500, 0.005);
    const double sources = c.Capacity + 8800 + 10000 + c.Borrowings;
    const double uses = c.Acquisitions + 74600 + c.Repayments;
    const std::pair<const char*, double> lines[] = {
        {"702000", c.Capacity}, {"705000", c.Borrowings}, {"706000", sources},   {"708000", c.Acquisitions},
        {"710000", c.Repayments}, {"711000", uses},       {"713000", 21500},     {"714000", 19000},
        {"715000", 1500},       {"716000", 1000},         {"717000", 0},         {"801000", c.Capacity},
        {"802000", -20500},     {"804000", -c.Acquisitions}, {"811000", 1000},   {"812000", 36000},
        {"813000", 37000},      {"814000", 0}};
    for (const auto& [code, v] : lines) EXPECT_NEAR(d.AnnualNumber(code, 2), v, 0.005) << code;
  }
}

} // namespace

// The forecast's first year after that history: its repayments are the existing loans' typed
// principal; left empty, the row under the input shows the 253,000 still owed (DU 275,000 + DV
// 11,000 - overdrafts 33,000) and the funding table repays nothing.
TEST(FundingTablesForecast, ExistingLoansWithoutRepaymentArePointedOut) {
  TDossier d("histo.ztw", true, false);
  for (const TYearBox& b : kNormalYears)
    for (int column : {1, 2}) d.SetBox(QString::fromLatin1(b.Box), column, column == 1 ? b.Year1 : b.Year2);
  d.Settle();
  EXPECT_NEAR(d.ForecastValue("Fact g\u00e9n\u00e9raux", "740450", 1).AsNumber(), 253000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("710000", 4), 0, 0.005);
  d.SetForecast("Fact g\u00e9n\u00e9raux", "740400", 1, 45000);
  d.Settle();
  EXPECT_NEAR(d.ForecastValue("Fact g\u00e9n\u00e9raux", "740450", 1).AsNumber(), 0, 0.005);
  EXPECT_NEAR(d.AnnualNumber("710000", 4), 45000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("717000", 4), 0, 0.005);
  EXPECT_NEAR(d.AnnualNumber("814000", 4), 0, 0.005);
}

// A headcount typed with no pay: the row under the pay input shows it, as the loans' row shows
// what is owed with no repayment; typed pay, or no staff, and the row is empty.
TEST(FundingTablesForecast, StaffWithoutPayIsPointedOut) {
  TDossier d("histo.ztw", true, false);
  const char* factors = "Fact g\u00e9n\u00e9raux";
  struct TStep {
    const char* Code;
    double Value;
    double Shown;
  } steps[] = {{"720100", 3, 3}, {"720200", 30000, 0}, {"720200", 0, 3}, {"720100", 0, 0}};
  for (const TStep& s : steps) {
    d.SetForecast(factors, s.Code, 1, s.Value);
    d.Settle();
    EXPECT_NEAR(d.ForecastValue(factors, "720250", 1).AsNumber(), s.Shown, 0.005) << s.Code << " " << s.Value;
  }
}
