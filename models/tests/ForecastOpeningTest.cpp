// What the forecast takes over from the last history year: its functional balance sheet as it
// stands, so that the first forecast year's funding and cash-flow tables move by the differences
// of the balance sheets shown beside each other, the valuation's change in requirement is the
// cash-flow table's, and a restated analysis of the history moves no forecast and no valuation
// figure.
#include "models/tests/ShippedExample.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace zelvane::model::test;

namespace {

constexpr double kCent = 0.005;

// A cell of a book by sheet, row code and column code.
double Cell(TDossier& d, TWorkbook& book, const char* sheet, const char* row, const char* column) {
  TSheet& s = d.Sheet(book, sheet);
  const int r = TDossier::RowOfCode(s, QString::fromLatin1(row)), c = TDossier::ColOfCode(s, QString::fromLatin1(column));
  if (r == 0 || c == 0) throw std::runtime_error(std::string("no cell ") + sheet + " " + row + " " + column);
  return s.Number(r, c);
}

void SetDossierParam(TDossier& d, const char* code, const QString& text) {
  TSheet& params = d.Sheet(*d.Admin, "Param sav");
  params.SetText(TDossier::RowOfCode(params, QString::fromLatin1(code)), 3, text);
}

// Every period with a table, history and forecast: the funding table's changes are those of the
// functional balance sheet (603000 working capital, 604000 and 605000 the requirements, 607000 net
// treasury) since the period before (Données 3100), the cash-flow table's change in requirement is
// theirs, and both tables tie.
void ExpectChangesAreDifferences(TDossier& d) {
  TSheet& data = d.Sheet(*d.Annual, "Donn\u00e9es");
  auto flag = [&](const char* code, int period) { return data.Number(TDossier::RowOfCode(data, QString::fromLatin1(code)), 2 + 2 * period); };
  int tables = 0;
  for (int period = 2; period <= 6; ++period) {
    SCOPED_TRACE(period);
    if (flag("3000", period) != 1) continue;
    ++tables;
    const int before = int(flag("3100", period));
    ASSERT_GT(before, 0);
    auto change = [&](const char* code) { return d.AnnualNumber(code, period) - d.AnnualNumber(code, before); };
    EXPECT_NEAR(d.AnnualNumber("713000", period), change("603000"), kCent);
    EXPECT_NEAR(d.AnnualNumber("714000", period), change("604000"), kCent);
    EXPECT_NEAR(d.AnnualNumber("715000", period), change("605000"), kCent);
    EXPECT_NEAR(d.AnnualNumber("716000", period), change("607000"), kCent);
    EXPECT_NEAR(d.AnnualNumber("802000", period), -change("606000"), kCent);
    EXPECT_NEAR(d.AnnualNumber("717000", period), 0, kCent);
    EXPECT_NEAR(d.AnnualNumber("814000", period), 0, kCent);
  }
  EXPECT_EQ(tables, 5);
}

struct TExampleCase {
  const char* Name;
  const char* History;
  const char* Source;
};

class ForecastOpeningExamples : public ::testing::TestWithParam<TExampleCase> {};

// Both shipped examples under the three-year plan and under each scenario: every forecast period's
// changes are the balance sheets' differences, and the valuation's first-year change in requirement
// is the cash-flow table's for the year it reads.
TEST_P(ForecastOpeningExamples, ChangesAreTheBalanceSheetsDifferences) {
  const TExampleCase& c = GetParam();
  TDossier d(c.History);
  TypeExample(d, c.Source);
  // The simplified example has no forecast of its own: it takes the normal one's.
  ASSERT_GT(TypeExample(d, "vellorin-normal.zex", false), 10);
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    SetDossierParam(d, "10010001200", QString::number(mode));
    d.Settle();
    ExpectChangesAreDifferences(d);
    // The valuation reads the chained first year, or the scenario chosen (periods 4, 5, 6).
    const int period = mode == 0 ? 4 : 3 + mode;
    EXPECT_NEAR(Cell(d, *d.Valuation, "CalculFCF", "14000", "4000"), -d.AnnualNumber("802000", period), kCent);
    if (mode == 0) {
      EXPECT_NEAR(Cell(d, *d.Valuation, "CalculFCF", "14000", "5000"), -d.AnnualNumber("802000", 5), kCent);
      EXPECT_NEAR(Cell(d, *d.Valuation, "CalculFCF", "14000", "6000"), -d.AnnualNumber("802000", 6), kCent);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ForecastOpeningExamples,
                         ::testing::Values(TExampleCase{"Normal", "histo.ztw", "vellorin-normal.zex"},
                                           TExampleCase{"Simplified", "histo-s.ztw", "vellorin-simplifie.zex"}),
                         [](const ::testing::TestParamInfo<TExampleCase>& info) { return std::string(info.param.Name); });

} // namespace

namespace {

// The normal example under the three-year plan, year N+1. Its last history year's functional
// balance sheet: working capital 294,000, operating requirement 228,000, among which the
// impairment of the finished goods and the customers, BS 4,800 + BY 7,200 = 12,000, counted at
// gross. The forecast keeps that impairment at its opening amount (its stocks and receivables are
// the net amounts it collects), so its own balance sheet shows it too: working capital
// 402,143.33 net + 12,000 = 414,143.33, requirement 242,522.78 + 12,000 = 254,522.78. The funding
// table's changes, 120,143.33 and 26,522.78, are the differences 414,143.33 - 294,000 and
// 254,522.78 - 228,000; the whole requirement grows by 46,475, which both the cash-flow table and
// the valuation's first free cash flow take (before, the impairment left the balance sheet through
// no line and the valuation counted 34,475).
TEST(ForecastOpening, NormalExampleKeepsTheImpairmentOfItsCurrentAssets) {
  TDossier d("histo.ztw");
  TypeExample(d, "vellorin-normal.zex");
  SetDossierParam(d, "10010001200", QStringLiteral("0"));
  d.Settle();
  EXPECT_NEAR(d.BoxNumber(QStringLiteral("BS"), 3) + d.BoxNumber(QStringLiteral("BY"), 3), 12000, kCent);
  for (int year = 1; year <= 3; ++year) EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "441600", year).AsNumber(), 12000, kCent) << year;
  const std::pair<const char*, double> figures[] = {
      {"603000", 294000}, {"604000", 228000}};
  for (const auto& [code, v] : figures) EXPECT_NEAR(d.AnnualNumber(code, 3), v, kCent) << code;
  EXPECT_NEAR(d.AnnualNumber("603000", 4), 414143.33, 0.01);
  EXPECT_NEAR(d.AnnualNumber("604000", 4), 254522.78, 0.01);
  EXPECT_NEAR(d.AnnualNumber("713000", 4), 120143.33, 0.01);
  EXPECT_NEAR(d.AnnualNumber("714000", 4), 26522.78, 0.01);
  EXPECT_NEAR(d.AnnualNumber("802000", 4), -46475, 0.01);
  EXPECT_NEAR(Cell(d, *d.Valuation, "CalculFCF", "14000", "4000"), 46475, 0.01);
}

// The forecast takes the history's accruals and uncalled capital, its advances and its prepaid and
// deferred items among its other receivables and debts; its functional balance sheet keeps them
// where the history's has them. Typed on the normal example's three years alike (the history's
// tables unmoved): uncalled capital AA 2,000 and deferred charges CW 1,000 (capital DA 3,000
// higher), advances paid BV 3,000 and received DW 3,000. Stable uses: AA + CW = 3,000; operating assets: BV + CH 6,000 = 9,000;
// operating liabilities: DW + EB 6,000 = 9,000; every later year the same, no advance being typed
// in the forecast. The changes stay the balance sheets' differences in every mode.
TEST(ForecastOpening, AccrualsAndAdvancesKeepTheirPlaces) {
  TDossier d("histo.ztw");
  TypeExample(d, "vellorin-normal.zex");
  const std::pair<const char*, double> added[] = {{"AA", 2000}, {"CW", 1000}, {"DA", 3000}, {"BV", 3000}, {"DW", 3000}};
  for (const auto& [box, v] : added)
    for (int column = 1; column <= 3; ++column) d.SetBox(QString::fromLatin1(box), column, d.BoxNumber(QString::fromLatin1(box), column) + v);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    SetDossierParam(d, "10010001200", QString::number(mode));
    d.Settle();
    EXPECT_NEAR(d.AnnualNumber("510000", 3), d.AnnualNumber("521000", 3), kCent);
    const std::pair<const char*, double> kept[] = {{"909496", 3000}, {"909497", 9000}, {"909498", 9000}};
    for (int year = 1; year <= 3; ++year)
      for (const auto& [code, v] : kept) EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", code, year).AsNumber(), v, kCent) << code << " " << year;
    ExpectChangesAreDifferences(d);
  }
}

// The normal example's restatements (leasing, current accounts held as quasi-equity, provisions of
// a reserve nature, transfers of charges, 2058-C's discounted bills) with the analysis switched
// onto the restated figures: the annual tables' last history year moves, the forecast and the
// valuation do not. Its flows and results being French, so is its net debt, with or without the
// leasing's original value (60,000 less 40,000 of notional depreciation) or its principal typed:
// the rents the flows pay are not counted again as a debt. The first forecast year's funding
// table moves from the restated balance sheets shown, the bills leaving the requirement and the debt
// against the net treasury; the cash-flow table shows them falling due on their own line, its change
// in requirement staying the French one the valuation takes.
TEST(ForecastOpening, RestatedAnalysisMovesNoValuationFigure) {
  TDossier d("histo.ztw");
  TypeExample(d, "vellorin-normal.zex");
  TSheet& h = d.History();
  const int switchRow = TDossier::RowOfCode(h, QStringLiteral("907010"));
  struct TCase {
    const char* What;
    double OriginalValue, Principal;
    int Mode;
  };
  const TCase cases[] = {{"no original value, chained years", 0, 0, 0},
                         {"no original value, independent scenarios", 0, 0, 1},
                         {"original value, chained years", 60000, 0, 0},
                         {"original value, independent scenarios", 60000, 0, 1},
                         {"original value and principal typed, chained years", 60000, 35000, 0}};
  const std::pair<const char*, const char*> unmoved[] = {
      {"Donn\u00e9es", "510000"}, {"Donn\u00e9es", "513000"}, {"Donn\u00e9es", "520000"}, {"Donn\u00e9es", "443000"},
      {"Donn\u00e9es", "715000"}, {"Donn\u00e9es", "9000"},   {"CalculFCF", "14000"},      {"CalculFCF", "15000"},
      {"CmpcWacc", "20000"},       {"DiscountedFCF", "15000"}, {"Multiples", "13000"},      {"Goodwill", "14000"},
      {"AutresCapitalisations", "12000"}, {"CCEF", "12000"}, {"Synth\u00e8seValorisations", "110000-4000"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetDossierParam(d, "10010001200", QString::number(c.Mode));
    const int leasing = TDossier::RowOfCode(h, QStringLiteral("907130")), principal = TDossier::RowOfCode(h, QStringLiteral("907160"));
    for (int column = 1; column <= 3; ++column) {
      if (c.OriginalValue > 0) d.SetCode(QStringLiteral("907130"), column, c.OriginalValue);
      else h.ClearContents(leasing, column + 2);
      if (c.Principal > 0) d.SetCode(QStringLiteral("907160"), column, c.Principal);
      else h.ClearContents(principal, column + 2);
    }
    std::map<int, std::vector<double>> seen;
    for (int on : {0, 1}) {
      h.SetNumber(switchRow, 3, on);
      d.Settle();
      for (const auto& [sheet, code] : unmoved)
        seen[on].push_back(Cell(d, *d.Valuation, sheet, code, std::string(sheet) == "CalculFCF" ? "4000" : "3000"));
      seen[on].push_back(d.AnnualNumber("604000", 3));
    }
    for (size_t i = 0; i < std::size(unmoved); ++i) EXPECT_NEAR(seen[1][i], seen[0][i], kCent) << unmoved[i].first << " " << unmoved[i].second;
    const size_t n = std::size(unmoved);
    // The normal example's own net debt: 312,000 - 24,000 - 60,000.
    EXPECT_NEAR(seen[1][5], 228000, kCent);
    // The analysis pages take the discounted bills among the receivables.
    const double bills = d.Number(QStringLiteral("909475"), 3);
    EXPECT_GT(bills, 0);
    EXPECT_NEAR(seen[1][n] - seen[0][n], bills, kCent);
    const int first = c.Mode == 0 ? 4 : 3 + c.Mode;
    auto change = [&](const char* code) { return d.AnnualNumber(code, first) - d.AnnualNumber(code, 3); };
    const std::pair<const char*, const char*> changes[] = {
        {"713000", "603000"}, {"714000", "604000"}, {"715000", "605000"}, {"716000", "607000"}, {"811000", "607000"}};
    for (const auto& [line, balance] : changes) EXPECT_NEAR(d.AnnualNumber(line, first), change(balance), kCent) << line;
    EXPECT_NEAR(d.AnnualNumber("802500", first), bills, kCent);
    EXPECT_NEAR(d.AnnualNumber("802000", first), -Cell(d, *d.Valuation, "CalculFCF", "14000", "4000"), kCent);
    EXPECT_NEAR(d.AnnualNumber("802000", first) + d.AnnualNumber("802500", first), -change("606000"), kCent);
    EXPECT_NEAR(d.AnnualNumber("717000", first), 0, kCent);
    EXPECT_NEAR(d.AnnualNumber("814000", first), 0, kCent);
  }
}

} // namespace
