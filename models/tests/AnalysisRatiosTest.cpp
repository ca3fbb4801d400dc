// The analysis of the history on the year's own length and on every box the forms give: a
// simplified history of 18 months worked by hand, its 12-month twin, and the boxes of either
// regime that feed the ratios, the self-financing capacity and the funding table (the normal
// regime's with the company of the model book tests).
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace zelvane;
using namespace zelvane::sheet;

#include "models/tests/ModelDossier.h"

using namespace zelvane::model::test;

namespace {

// Boulangerie Delorme SARL (fictitious), simplified forms. Year 1: twelve months, balance sheet
// and income statement in short. Year 2: eighteen months, with the notes of the 2033-A, the
// fixed assets and depreciation of the 2033-C and the provisions of the 2033-D.
const std::map<QString, double> kYear1 = {
    {"028", 240000}, {"030", 100000}, {"050", 30000}, {"060", 12000}, {"068", 60000}, {"084", 27500},
    {"120", 50000},  {"126", 5000},   {"132", 40000}, {"136", 41500}, {"140", 3000},  {"154", 6000},
    {"156", 70000},  {"166", 30000},  {"172", 24000}, {"214", 500000}, {"238", 200000}, {"242", 90000},
    {"250", 120000}, {"252", 48500}};

// The year's stocks: the balance sheet, the starts and ends of the schedules.
const std::map<QString, double> kYear2Stocks = {
    {"028", 275000}, {"030", 118000}, {"050", 40000}, {"060", 15000}, {"068", 72000}, {"070", 2000},
    {"072", 10000},  {"084", 30000},  {"092", 3000},  {"120", 50000}, {"126", 5000},  {"132", 60000},
    {"136", 53500},  {"140", 3500},   {"154", 7500},  {"156", 80000}, {"166", 36000}, {"172", 29500},
    {"169", 4000},   {"199", 60000},
    // 2033-C: plant (440 ..) and vehicles (460 ..), gross values and depreciation at start and end.
    {"440", 200000}, {"446", 230000}, {"460", 40000}, {"466", 45000},
    {"530", 80000},  {"536", 102000}, {"550", 20000}, {"556", 16000},
    // 2033-D: derogatory depreciation (A) and one provision line (B), start and end.
    {"D-AA", 3000}, {"D-DA", 3500}, {"D-AB", 6000}, {"D-DB", 7500}};

// The year's flows: what a twelve-month twin has two thirds of.
const std::map<QString, double> kYear2Flows = {
    {"210", 150000}, {"214", 650000}, {"215", 60000}, {"222", 6000},  {"226", 3000},  {"230", 12000},
    {"234", 90000},  {"236", -3000},  {"238", 240000}, {"240", 6000}, {"242", 120000}, {"244", 15000},
    {"250", 180000}, {"252", 72000},  {"254", 30000}, {"256", 5000},  {"262", 2000},  {"280", 1500},
    {"290", 14000},  {"294", 9000},   {"300", 11000}, {"306", 6000},  {"182", 55000}, {"184", 10000},
    {"442", 30000},  {"462", 25000},  {"464", 20000}, {"532", 22000}, {"552", 10000}, {"554", 14000},
    {"D-BA", 1500}, {"D-CA", 1000}, {"D-BB", 6000}, {"D-CB", 4500}};
// Typed shares the forms lump: operating write-backs in 230 (the other 8,000 are transfers of
// charges), financial ones in 280, the investment grant taken to income in 290, financial
// provisions in 294. The overdrafts of the balance sheet are typed too.
const std::map<QString, double> kYear2Typed = {{"362000", 4000}, {"362100", 500}, {"363500", 1500}, {"364100", 1000}};

void LoadYears(TDossier& d, double flows, double months) {
  for (const auto& [box, v] : kYear1) d.SetBox(box, 1, v);
  for (const auto& [box, v] : kYear2Stocks) d.SetBox(box, 2, v);
  for (const auto& [box, v] : kYear2Flows) d.SetBox(box, 2, v * flows);
  for (const auto& [code, v] : kYear2Typed) d.SetCode(code, 2, v * flows);
  d.SetCode("361000", 2, 5000); // overdrafts within the borrowings
  // The twin keeps the balance sheet: the result it loses stays in the other reserves.
  d.SetBox("136", 2, 53500 * flows);
  d.SetBox("132", 2, 60000 + 53500 * (1 - flows));
  d.SetCode("18000", 2, months);
}

TEST(HandWorkedAnalysis, SimplifiedYearOfEighteenMonths) {
  TDossier d("histo-s.ztw");
  LoadYears(d, 1.0, 18);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
  EXPECT_EQ(ErrorCells(*d.Annual), std::vector<QString>{});
  // Amounts of year 2. Write-backs: 4,000 operating, 500 financial and the 2033-D's decreases
  // (1,000 + 4,500) less those two, 1,000, with the grant of 1,500. Charges: depreciation 32,000
  // (2033-C) + provisions 7,500 (2033-D) - 254 - 256 - the 1,000 financial = 3,500 exceptional.
  // Book value of the vehicles sold: 20,000 gross less 14,000 of depreciation; proceeds: box 184.
  const std::pair<const char*, double> amounts[] = {
      {"401000", 800000}, {"503000", 63000},  {"504000", 656000}, {"506000", 353000}, {"510000", 89000},
      {"513000", 64000},  {"520000", 53500},  {"407000", 8000},   {"407500", 4000},   {"418500", 500},
      {"419700", 1000},   {"420300", 10000},  {"420500", 2500},   {"421300", 6000},   {"421500", 3500},
      {"602000", 39500},  {"603000", 7000},   {"606000", 82000},  {"607000", 82000},  {"608000", 0},
      {"440000", 168000}, {"443000", 172000}, {"446000", 84000},  {"454500", 85500},  {"708000", 103500},
      {"715000", 78500},  {"716000", 25000},  {"901000", 0},      {"902000", 0},      {"903000", 0},
      {"904500", 0}};
  for (const auto& [code, v] : amounts) EXPECT_NEAR(d.Number(code, 2), v, 0.005) << code;
  // Every ratio: 18 months are 540 days and their flows two thirds of a twelve-month year's.
  // Customers: 70,000 over the turnover with 20 % of VAT on the 740,000 sold in France; suppliers:
  // 36,000 over 450,000 of purchases and external charges plus their VAT; goods: 15,000 over
  // 90,000 - 3,000; materials and work in progress: 40,000 over 240,000 + 6,000. Return on the
  // opening equity of year 1's close, 139,500; capital employed: 157,000 of net fixed assets and
  // the requirement of 78,500 less 2,000 of impairment.
  const struct {
    const char* Code;
    double Value, Within;
  } ratios[] = {{"801000", 0.5292, 0.0001}, {"802000", 0.4884, 0.0001}, {"803000", 1.537, 0.001}, {"804000", 1.965, 0.001},
                {"805000", 69.9, 0.05},     {"806000", 53.0, 0.05},     {"807000", 39.9, 0.05},   {"808000", 36.0, 0.05},
                {"809000", 93.1, 0.05},     {"809300", 87.8, 0.05},     {"809600", 0, 0.05},      {"810000", 0.4910, 0.0001},
                {"811000", 0.1113, 0.0001}, {"812000", 0.0669, 0.0001}, {"813000", 0.2557, 0.0001}, {"814000", 0.1827, 0.0001},
                {"815000", 0.1011, 0.0001}, {"816000", 0.7139, 0.0001}};
  for (const auto& r : ratios) EXPECT_NEAR(d.Number(r.Code, 2), r.Value, r.Within) << r.Code;
  EXPECT_NEAR(d.Number("807000", 2), 70000.0 / 948000 * 540, 1e-9);
  EXPECT_NEAR(d.Number("813000", 2), 53500.0 * 12 / 18 / 139500, 1e-12);
  // Year 1 has no year before it: equity without its result, 98,000.
  EXPECT_NEAR(d.Number("813000", 1), 41500.0 / 98000, 1e-12);

  // The annual tables show the same ratios; their stock rotation takes goods and materials
  // together (55,000 over 333,000 of purchases consumed); the funding table takes the box 182
  // for the acquisitions and 184 for the proceeds, and the history's self-financing capacity.
  const std::pair<const char*, double> annual[] = {
      {"903000", 84000.0 / (82000.0 * 12 / 18)}, {"904000", 103500.0 / 800000 * 540}, {"905000", 78500.0 / 800000 * 540},
      {"906000", 70000.0 / 948000 * 540},       {"907000", 36000.0 / 540000 * 540},   {"908000", 55000.0 / 333000 * 540},
      {"911000", 53500.0 * 12 / 18 / 139500},   {"702000", 82000},                    {"703000", 10000},
      {"708000", 55000}};
  for (const auto& [code, v] : annual) EXPECT_NEAR(d.AnnualNumber(code, 2), v, 1e-6) << code;
}

// The same year in twelve months: two thirds of every flow, the same balance sheet. Every ratio of
// the history and of the annual tables is the same, and the change columns compare the flows per
// month.
TEST(HandWorkedAnalysis, EighteenMonthsAndTheirTwelveMonthTwinGiveTheSameRatios) {
  TDossier eighteen("histo-s.ztw", false, false), twelve("histo-s.ztw", false, false);
  LoadYears(eighteen, 1.0, 18);
  LoadYears(twelve, 12.0 / 18, 12);
  eighteen.Space.FullRecalc();
  twelve.Space.FullRecalc();
  for (const char* code : {"801000", "802000", "803000", "804000", "805000", "806000", "807000", "808000", "809000",
                           "809300", "809600", "810000", "811000", "812000", "813000", "814000", "815000", "816000"})
    EXPECT_NEAR(eighteen.Number(code, 2), twelve.Number(code, 2), 1e-9) << code;
  for (const char* code : {"903000", "904000", "905000", "906000", "907000", "908000", "909000", "910000", "911000",
                           "912000", "913000"})
    EXPECT_NEAR(eighteen.AnnualNumber(code, 2), twelve.AnnualNumber(code, 2), 1e-9) << code;
  // The graph window's durations over the balance sheets (period 2: row 60700, columns AH, AI).
  TSheet& p18 = eighteen.Sheet(*eighteen.Admin, "P");
  TSheet& p12 = twelve.Sheet(*twelve.Admin, "P");
  const int durations = TDossier::RowOfCode(p18, "60700");
  for (const int col : {34, 35}) EXPECT_NEAR(p18.Number(durations, col), p12.Number(durations, col), 1e-9) << col;
  EXPECT_NEAR(p18.Number(durations, 34), 103500.0 / 800000 * 540, 1e-9);
  // The dead point counts the days of each year's own length.
  EXPECT_NEAR(eighteen.AnnualNumber("956000", 2), twelve.AnnualNumber("956000", 2) * 540 / 360, 1e-9);
  // Change column F (year 2 on year 1): flows per month, balance-sheet amounts as they are.
  TSheet& h18 = eighteen.History();
  TSheet& h12 = twelve.History();
  const int f = TDossier::ColOfCode(h18, "6000");
  for (const char* code : {"401000", "506000", "510000", "520000", "606000", "442000", "443000", "813000"}) {
    const int r = TDossier::RowOfCode(h18, QString::fromLatin1(code));
    EXPECT_NEAR(h18.Number(r, f), h12.Number(r, f), 1e-9) << code;
  }
  EXPECT_NEAR(h18.Number(TDossier::RowOfCode(h18, "401000"), f), (800000.0 / 18) / (500000.0 / 12) - 1, 1e-12);
  EXPECT_NEAR(h18.Number(TDossier::RowOfCode(h18, "442000"), f), 325000.0 / 269500 - 1, 1e-12);
  // The heading says so.
  EXPECT_TRUE(h18.Text(TDossier::RowOfCode(h18, "13000"), 1).contains(QStringLiteral("douze mois")));
}

// Each box of the simplified forms the analysis reads, and the typed row that overrides it.
TEST(SimplifiedBoxes, EachFeedsTheAnalysisUnlessTyped) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, double>> Boxes, Typed;
    const char* Code;
    bool Annual;
    double Expected;
  };
  const TCase cases[] = {
      // 184: the sale price of the assets sold is the disposal proceeds, in the CAF and the
      // funding table; a typed amount wins.
      {"184", {{"184", 7000}}, {}, "420300", false, 7000},
      {"184 in the funding table", {{"184", 7000}}, {}, "703000", true, 7000},
      {"184 typed over", {{"184", 7000}}, {{"363000", 5000}}, "420300", false, 5000},
      // 199: the debts due after one year leave the current liabilities.
      {"199", {{"199", 60000}}, {}, "454500", false, 145500 - 60000},
      {"without 199", {}, {}, "454500", false, 145500 - 84000 + 5000},
      // 182: the acquisitions of the funding table; without it the 2033-C's increases.
      {"182", {{"182", 41000}}, {}, "708000", true, 41000},
      {"492 without 182", {{"442", 30000}, {"462", 25000}}, {}, "708000", true, 55000},
      // 494 - 574: the book value of the assets sold; a typed amount wins.
      {"494", {{"464", 20000}, {"554", 14000}}, {}, "421300", false, 6000},
      {"494 typed over", {{"464", 20000}, {"554", 14000}}, {{"364000", 4000}}, "421300", false, 4000},
      // 2033-D decreases beyond the typed write-backs are exceptional write-backs.
      {"2033-D decreases", {{"D-CA", 1000}, {"D-CB", 4500}}, {{"362000", 4000}}, "420500", false, 1500},
      {"2033-D typed over", {{"D-CA", 1000}, {"D-CB", 4500}}, {{"362000", 4000}, {"362200", 300}}, "420500", false, 300},
      // 2033-C and 2033-D charges beyond 254 and 256 are exceptional charges.
      {"2033-C/D charges", {{"532", 22000}, {"552", 10000}, {"D-BA", 1500}, {"D-BB", 6000}}, {}, "421500", false, 4500},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDossier d("histo-s.ztw", false, false);
    for (const auto& [box, v] : kYear1) d.SetBox(box, 1, v);
    for (const auto& [box, v] : kYear2Stocks) d.SetBox(box, 2, v);
    d.SetBox("199", 2, 0);
    d.SetCode("361000", 2, 5000);
    for (const auto& [box, v] : {std::pair{"214", 650000.0}, {"254", 30000.0}, {"256", 5000.0}}) d.SetBox(box, 2, v);
    for (const auto& [box, v] : c.Boxes) d.SetBox(box, 2, v);
    for (const auto& [code, v] : c.Typed) d.SetCode(code, 2, v);
    d.Space.FullRecalc();
    EXPECT_NEAR(c.Annual ? d.AnnualNumber(c.Code, 2) : d.Number(c.Code, 2), c.Expected, 1e-6);
  }
}

} // namespace

namespace {

// Customer credit in days of the turnover including VAT: the VAT on the domestic sales only, the
// exports and intra-EU deliveries (2052 FK) carrying none. Normal history, one year of twelve
// months: turnover 8,425,000 (FF), trade receivables 1,612,000 (BX), VAT rate 20 %.
//   FK 1,785,000: 1,612,000 / (6,640,000 x 1.2 + 1,785,000) x 360 = 1,612,000 / 9,753,000 x 360 = 59.50
//   no FK:        1,612,000 / (8,425,000 x 1.2) x 360 = 57.40
//   FK and the 2058-C's VAT YY 1,300,000 given: 1,612,000 / (8,425,000 + 1,300,000) x 360 = 59.67
//   FK above the turnover: every sale without VAT, 1,612,000 / 8,425,000 x 360 = 68.88
// The annual tables show the history's figure; the forecast's first year takes it, rounded, as
// its customer days when none is typed.
TEST(CustomerCredit, SalesGrossedUpOnTheirDomesticPartOnly) {
  struct TCase {
    const char* Name;
    double Exports, Vat, Days;
  } cases[] = {
      {"exports", 1785000, 0, 1612000.0 / 9753000 * 360},
      {"no exports", 0, 0, 1612000.0 / (8425000 * 1.2) * 360},
      {"2058-C VAT", 1785000, 1300000, 1612000.0 / 9725000 * 360},
      {"exports above the turnover", 9000000, 0, 1612000.0 / 8425000 * 360},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDossier d("histo.ztw", true, false);
    d.SetBox("FF", 1, 8425000);
    d.SetBox("BX", 1, 1612000);
    d.SetBox("FK", 1, c.Exports);
    d.SetBox("YY", 1, c.Vat);
    d.Settle();
    EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
    EXPECT_NEAR(d.Number("807000", 1), c.Days, 1e-6);
    EXPECT_NEAR(d.AnnualNumber("906000", 1), c.Days, 1e-6);
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "9750100", 1).AsNumber(), std::round(c.Days), 1e-9);
  }
}

} // namespace
