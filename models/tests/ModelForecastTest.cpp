// The staff plan, the hand-worked forecast year, its treasury plan month by month and the graph
// ranges of the parameter book.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"

#include "models/tests/ModelCompany.h"

#include <gtest/gtest.h>
#include <cmath>
#include <tuple>

using namespace zelvane;
using namespace zelvane::sheet;
using namespace zelvane::model::test;

namespace {

// The staff plan stands alone: two categories worked by hand in year 2, nothing in the others.
TEST(StaffPlan, CostsByCategoryAndInTotal) {
  TStandAlone alone("personnel.ztw");
  TWorkspace& space = alone.Space;
  TBookFormat& format = alone.Format;
  TWorkbook& book = *alone.Book;
  TSheet& s = book.Sheet(1);
  auto at = [&](const char* code) {
    const int r = TDossier::RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no row ") + code);
    return r;
  };
  EXPECT_TRUE(s.Value(at("95000"), 4).IsText());
  // Executives: 2 at 50,000 with 45 % charges (the default); clerical staff: 3 at 25,000 with 42 %.
  EXPECT_FALSE(format.Styles.Format(s.Style(at("11100"), 4)).Locked);
  EXPECT_TRUE(format.Styles.Format(s.Style(at("11400"), 4)).Locked);
  const std::pair<const char*, double> inputs[] = {{"11100", 2}, {"11200", 50000}, {"13100", 3}, {"13200", 25000}};
  for (const auto& [code, v] : inputs) s.SetNumber(at(code), 4, v);
  space.FullRecalc();
  const std::pair<const char*, double> figures[] = {
      {"11400", 100000}, {"11500", 45000}, {"11600", 145000}, {"13400", 75000}, {"13500", 31500},
      {"13600", 106500}, {"91000", 5}, {"92000", 175000}, {"93000", 76500}, {"94000", 251500}, {"95000", 50300}};
  for (const auto& [code, v] : figures) EXPECT_NEAR(s.Number(at(code), 4), v, 1e-6) << code;
  EXPECT_NEAR(s.Number(at("96000"), 4), 76500.0 / 175000, 1e-12);
  EXPECT_EQ(s.Number(at("94000"), 5), 0);
  // Year 3 is empty: its change on year 2 shows nothing rather than -100 %.
  EXPECT_TRUE(s.Value(at("94000"), 7).IsText());
}

// With the history propagated (10010002500 = "1"), fixed items left empty in the general factors
// take the last history year's figures; typed figures, and the option off, keep what is typed.
TEST(Forecast, PropagatedHistoryFillsEmptyFixedItems) {
  struct TCase {
    const char* propagate;
    bool typed;
    bool fromHistory;
  };
  const TCase cases[] = {{"1", false, true}, {"0", false, false}, {"1", true, false}};
  for (const auto& c : cases) {
    TDossier d("histo.ztw");
    LoadCompany(d, false, 1, 1);
    LoadCompany(d, false, 2, 1.1);
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, "10010002500"), 3, c.propagate);
    TSheet& fact = d.Sheet(*d.Forecast, "Fact g\u00e9n\u00e9raux");
    if (c.typed) fact.SetNumber(TDossier::RowOfCode(fact, "710100"), 3, 1234);
    d.Space.FullRecalc();
    const double history = d.Value("412000", 2).AsNumber();
    ASSERT_NE(history, 0);
    const double expected = c.fromHistory ? history : c.typed ? 1234 : 0;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "412000", 1).AsNumber(), expected, 0.01)
        << c.propagate << " typed " << c.typed;
  }
}

// The treasury parameters choose the base of the stocks: days of purchases (2, the default) or of
// sales (1); the balance sheet still balances.
TEST(Forecast, StocksFollowPurchasesOrSales) {
  const std::pair<double, double> cases[] = {{2, 30000}, {1, 100000}};
  for (const auto& [basis, stocks] : cases) {
    TDossier d("histo.ztw");
    LoadHandWorkedYear(d);
    TSheet& p = d.Sheet(*d.Treasury, "Param tr\u00e9sor");
    p.SetNumber(TDossier::RowOfCode(p, "17000"), 3, basis);
    d.Space.FullRecalc();
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "433000", 1).AsNumber(), stocks, 0.01) << basis;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "901000", 1).AsNumber(), 0, 0.01) << basis;
  }
}

TEST(Forecast, HandWorkedYearFeedsTheAnnualTables) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  EXPECT_EQ(d.CalcVerif().AsNumber(), 0);
  // Stocks fall from 136,000 to 30 days of purchases (30,000); corporation tax 15 % of 42,500 and
  // 25 % of the rest of 46,000; the loan's annuity is 23,097.48, its first interest 5,000. The tax
  // and social debt at the close holds December's social charges (10,500), the withholdings on
  // December's pay (22 % of 25,000: 5,500) and the VAT due.
  const double principal = 100000 * 0.05 / (1 - std::pow(1.05, -5)) - 5000;
  const std::pair<const char*, double> figures[] = {
      {"401000", 1200000}, {"411000", 106000}, {"412000", 160000}, {"415000", 126000}, {"416000", 70000},
      {"506000", 574000}, {"510000", 128000}, {"513000", 58000}, {"419000", 12000}, {"516000", 46000},
      {"423000", 7250}, {"520000", 38750}, {"606000", 108750},
      {"430000", 870000}, {"431000", 470000}, {"433000", 30000}, {"435000", 240000}, {"436000", 35000 + 22750},
      {"443000", 448750}, {"446000", 330000 - 20000 - principal}, {"447000", 0}, {"449000", 104000},
      {"6660", 7250 - 30000}, {"6680", 22750}, {"450000", (126000 + 240000 - 104000) / 12.0 + 5500},
      {"438000", 925652.52 - 46000 + (126000 + 240000 - 104000) / 12.0 + 5500 + 7250 - 30000 - 705000 + (18097.48 - principal)},
      {"901000", 0}};
  for (const auto& [code, v] : figures) EXPECT_NEAR(d.ForecastValue("Résultats", code, 1).AsNumber(), v, 0.01) << code;
  EXPECT_NEAR(principal, 18097.48, 0.01);
  // The instalments paid on last year's tax (30,000) exceed this year's 7,250: the balance sheet
  // shows the 22,750 overpaid among the other receivables, not as a negative tax debt; the cash is
  // what it was (both sides grow by the same amount).
  EXPECT_NEAR(d.AnnualNumber("518000", 4), 27333.33, 0.01);
  EXPECT_NEAR(d.AnnualNumber("505000", 4), 57750, 0.01);
  // The annual tables show it as period 4, after history year 1; the chained years 2 and 3 carry
  // the volume on; every forecast balance sheet balances and its funding table meets the change in
  // net treasury.
  EXPECT_NEAR(d.AnnualNumber("201000", 4), 1200000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("226000", 4), 38750, 0.01);
  EXPECT_NEAR(d.AnnualNumber("811000", 4), d.ForecastValue("Résultats", "716000", 1).AsNumber() - 40000, 0.01);
  for (int period = 4; period <= 6; ++period) {
    EXPECT_NEAR(d.AnnualNumber("510000", period), d.AnnualNumber("521000", period), 0.01) << period;
    EXPECT_EQ(d.AnnualNumber("717000", period), 0) << period;
    EXPECT_NEAR(d.AnnualNumber("813000", period) - d.AnnualNumber("812000", period), d.AnnualNumber("811000", period), 0.01) << period;
  }
  // The customer credit typed, 60 days including VAT, comes back in the ratios: 240,000 of
  // receivables over the 1,200,000 of turnover and its 240,000 of VAT collected.
  EXPECT_NEAR(d.AnnualNumber("906000", 4), 60, 1e-6);
  // Year 2 carries the volume on (10,000 units, no growth typed) and the price (120) until its
  // own is typed.
  EXPECT_NEAR(d.AnnualNumber("201000", 5), 1200000, 1e-6);
  d.SetForecast("Composantes", "110200", 2, 125);
  d.Settle();
  EXPECT_NEAR(d.AnnualNumber("201000", 5), 1250000, 1e-6);
  d.SetForecast("Composantes", "110400", 2, 0.1);
  d.Settle();
  EXPECT_NEAR(d.AnnualNumber("201000", 5), 1375000, 1e-6);
  // Everything exported: no VAT collected, the year's deductible VAT (104,000 on the purchases and
  // charges, 10,000 on the investment) is carried forward from return to return, never paid out: a
  // credit of 114,000 at the close, a receivable beside the overpaid tax; the debt keeps the social
  // charges and the withholdings alone.
  d.SetForecast("Composantes", "110700", 1, 1);
  d.Settle();
  EXPECT_NEAR(d.ForecastValue("Résultats", "450000", 1).AsNumber(), 10500 + 5500, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "6680", 1).AsNumber(), 22750 + 114000, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "901000", 1).AsNumber(), 0, 0.01);
}

// A loan taken in year 1 of the chained plan goes on by its annuities in years 2 and 3: interest
// on what remains due, the rest of the annuity repaid; the balance sheets and the treasury follow.
TEST(Forecast, NewLoanRunsOnInTheChainedYears) {
  TDossier d("histo.ztw");
  LoadCompany(d, false, 1, 1.0);
  for (int year = 1; year <= 3; ++year) LoadForecastYear(d, year);
  for (int year = 2; year <= 3; ++year) d.SetForecast("Fact g\u00e9n\u00e9raux", "740100", year, 0);
  d.Settle();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
  // Annuity of 100,000 at 5 % over 5 years: 23,097.48; year 1 pays 5,000 of interest, so
  // 81,902.52 remain; year 2 pays 4,095.13 of interest and 19,002.35 of principal; year 3 pays
  // 3,145.01 on 62,900.17 and 19,952.47 of principal. The old loans cost 7,000 and 20,000 a year.
  const double annuity = 100000 * 0.05 / (1 - std::pow(1.05, -5));
  const double due2 = 100000 - (annuity - 5000), due3 = due2 - (annuity - due2 * 0.05);
  EXPECT_NEAR(due2, 81902.52, 0.01);
  EXPECT_NEAR(due3, 62900.17, 0.01);
  const double interest[] = {5000, due2 * 0.05, due3 * 0.05};
  for (int year = 1; year <= 3; ++year) {
    ASSERT_EQ(d.ForecastValue("R\u00e9sultats", "447000", year).AsNumber(), 0) << year; // no overdraft
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "419500", year).AsNumber(), 7000 + interest[year - 1], 0.01) << year;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "901000", year).AsNumber(), 0, 0.01) << year;
    EXPECT_NEAR(d.Month("54000", 12 * year), d.ForecastValue("R\u00e9sultats", "716000", year).AsNumber(), 0.01) << year;
  }
  EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "446000", 2).AsNumber(),
              d.ForecastValue("R\u00e9sultats", "446000", 1).AsNumber() - 20000 - (annuity - due2 * 0.05), 0.01);
  EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "446000", 3).AsNumber(),
              d.ForecastValue("R\u00e9sultats", "446000", 2).AsNumber() - 20000 - (annuity - due3 * 0.05), 0.01);
  // The old loans are repaid by twelfths, the new one by its yearly instalment in the twelfth month
  // after its drawdown (month 1).
  EXPECT_NEAR(d.Month("42000", 13), 20000 / 12.0, 0.01);
  EXPECT_NEAR(d.Month("42000", 24), annuity - due2 * 0.05 + 20000 / 12.0, 0.01);
  EXPECT_NEAR(d.Month("42000", 36), annuity - due3 * 0.05 + 20000 / 12.0, 0.01);
}

// Without the forecast book the annual tables show the history alone.
TEST(Forecast, AnnualTablesStandWithoutIt) {
  TDossier d("histo.ztw", false);
  LoadCompany(d, false, 1, 1.0);
  d.Space.FullRecalc();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
  EXPECT_NEAR(d.AnnualNumber("201000", 1), 1000000, 1e-6);
  EXPECT_EQ(d.AnnualNumber("201000", 4), 0);
}

// An overdraft costs interest on the overdraft the year ends with: the forecast iterates that
// circle within one recalculation, so the check of the passes holds at the second pass already
// (the passes recalculating what waits, as the program's do).
TEST(Forecast, OverdraftInterestSettlesWithinTheRecalculation) {
  TDossier d("histo.ztw");
  LoadCompany(d, false, 1, 1.0);
  LoadForecastYear(d, 1);
  d.SetForecast("Fact généraux", "760100", 1, 600000); // dividends drain the cash
  d.Space.FullRecalc();
  const int passes = d.Settle(false);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(d.CalcVerif().AsNumber(), 0);
  const double overdraft = d.ForecastValue("Résultats", "447000", 1).AsNumber();
  ASSERT_GT(overdraft, 0);
  EXPECT_NEAR(d.ForecastValue("Résultats", "419500", 1).AsNumber(), 7000 + 5000 + overdraft * 0.08, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "901000", 1).AsNumber(), 0, 0.01);
}

// Independent scenarios: exchanging the typed cells of two scenario columns exchanges results.
TEST(Forecast, SwappingScenariosSwapsResults) {
  TDossier d("histo.ztw");
  TSheet& params = d.Sheet(*d.Admin, "Param sav");
  params.SetText(TDossier::RowOfCode(params, "10010001200"), 3, "1");
  LoadCompany(d, false, 1, 1.0);
  LoadForecastYear(d, 2);
  d.Settle();
  const double result2 = d.ForecastValue("Résultats", "520000", 2).AsNumber();
  EXPECT_NEAR(result2, 38750, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "401000", 1).AsNumber(), 0, 1e-9);
  for (const char* range : {"COMPOS_CODES", "DECIS_CODES"}) {
    TSheet* s = nullptr;
    TArea a;
    ASSERT_TRUE(d.Forecast->NameArea(range, s, a));
    for (int r = a.Row1; r <= a.Row2; ++r) {
      if (s->Text(r, a.Col1).isEmpty() || d.ForecastFormat.Styles.Format(s->Style(r, 3)).Locked) continue;
      const TValue v1 = s->Value(r, 3), v2 = s->Value(r, 5);
      s->SetValue(r, 3, v2);
      s->SetValue(r, 5, v1);
    }
  }
  d.Settle();
  EXPECT_NEAR(d.ForecastValue("Résultats", "520000", 1).AsNumber(), result2, 0.01);
  EXPECT_NEAR(d.ForecastValue("Résultats", "401000", 2).AsNumber(), 0, 1e-9);
}

// The treasury plan of the hand-worked year: sales of 1,440,000 including VAT, 60 days of credit,
// so the opening receivables (194,000) come in over months 1 and 2 and month 1's sales in month 3;
// VAT of a month (collected 20,000; deductible 8,666.67, and 10,000 on the investment in month 1)
// is paid the month after; pay is paid net (22 % withheld), the withholdings and the social
// charges the month after; the loan comes in in month 1 and both loans are repaid by twelfths;
// the twelfth month closes on the balance sheet's net treasury.
TEST(Treasury, MonthsOfTheHandWorkedYearMeetTheBalanceSheet) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  const double principal = 100000 * 0.05 / (1 - std::pow(1.05, -5)) - 5000;
  struct TCase {
    const char* code;
    int month;
    double value;
  };
  const TCase cases[] = {
      {"11000", 1, 120000}, {"12000", 1, 97000}, {"12000", 2, 97000}, {"12000", 3, 120000},
      {"26200", 1, 0}, {"26200", 2, 20000 - 520000 * 0.2 / 12 - 10000}, {"26200", 3, 20000 - 520000 * 0.2 / 12},
      {"41000", 1, 100000}, {"41000", 2, 0}, {"42000", 5, 20000 / 12.0}, {"42000", 12, principal + 20000 / 12.0}, {"29000", 7, 7000 / 12.0},
      {"29000", 12, 5000 + 7000 / 12.0},
      {"23000", 1, 19500}, {"24000", 1, 0}, {"24000", 2, 16000}, {"27000", 1, 60000}, {"28000", 3, 7500}, {"28000", 4, 0},
      {"43000", 1, 60000}, {"53000", 1, 40000}};
  for (const auto& c : cases) EXPECT_NEAR(d.Month(c.code, c.month), c.value, 0.01) << c.code << " month " << c.month;
  const double closing = d.ForecastValue("Résultats", "716000", 1).AsNumber();
  EXPECT_NEAR(d.Month("54000", 12), closing, 0.01);
  EXPECT_NEAR(d.Month("53000", 13), closing, 0.01);
  // Receivables and supplier debts at the twelfth month are those of the balance sheet.
  EXPECT_NEAR(d.Month("61000", 12), 240000, 0.01);
  EXPECT_NEAR(d.Month("62000", 12), 104000, 0.01);
  // Year totals: flows add up, balances take the year's last month.
  TSheet& t = d.Treasury->Sheet(1);
  EXPECT_NEAR(t.Number(TDossier::RowOfCode(t, "11000"), 3), 1440000, 0.01);
  EXPECT_NEAR(t.Number(TDossier::RowOfCode(t, "54000"), 3), closing, 0.01);
  // The treasury graph of the parameter book follows the months, in the unit of FacteurEchelle;
  // the history graphs count the history years with figures.
  TSheet* gs = nullptr;
  TArea ga;
  ASSERT_TRUE(d.Admin->NameArea("fiTresGen", gs, ga));
  EXPECT_NEAR(gs->Number(ga.Row1 + 1, 6 + 11), closing, 0.01);
  TSheet* fs = nullptr;
  TArea fa;
  ASSERT_TRUE(d.Admin->NameArea("FacteurEchelle", fs, fa));
  fs->SetNumber(fa.Row1, fa.Col1, 0.001);
  d.Settle();
  EXPECT_NEAR(gs->Number(ga.Row1 + 1, 6 + 11), closing / 1000, 0.01);
  ASSERT_TRUE(d.Admin->NameArea("fiMarges", gs, ga));
  EXPECT_NEAR(gs->Number(ga.Row1 + 1 + 3, ga.Col1 + 3 + 3), 195, 1e-6);
  ASSERT_TRUE(d.Admin->NameArea("AffGrafCount", gs, ga));
  EXPECT_EQ(gs->Text(ga.Row1, ga.Col1), "4"); // the history year and three forecast years
  fs->SetNumber(fa.Row1, fa.Col1, 1);
  d.Settle();
  // Seasonality: every year of the pristine percentages totals 100 %; moving sales between months
  // keeps the year's sales.
  TSheet& saiso = d.Sheet(*d.Treasury, "Saisonnalité");
  for (int y = 1; y <= 4; ++y) EXPECT_NEAR(saiso.Number(15 * y + 12, 3), 1, 2e-10) << y;
  saiso.SetNumber(15, 3, 0.0833333333333333 + 0.05);
  saiso.SetNumber(16, 3, 0.0833333333333333 - 0.05);
  d.Settle();
  EXPECT_NEAR(d.Month("11000", 1), 120000 + 0.05 * 1440000, 0.01);
  EXPECT_NEAR(t.Number(TDossier::RowOfCode(t, "11000"), 3), 1440000, 0.01);
}

// The hand-worked company's cash, month by month, in the three-year plan (year 1 in forecast
// column 1) and as scenario 2 of independent scenarios (the same year typed in column 2): every
// flow below follows from the fixture's inputs, worked by hand.
TEST(Treasury, ClosingCashOfTheFirstMonthsWorkedByHand) {
  // Receipts: opening receivables 194,000 over the two months of credit, then month 1's sales
  // 1,200,000 / 12 x 1.2. Payments: opening supplier debts 90,000 over two months, then month 1's
  // purchases and external charges 520,000 / 12 x 1.2; pay 10 x 30,000 / 12 net of the 22 %
  // withheld (19,500), the withholdings (5,500) and social charges 42 % (10,500) the month after; taxes 20,000 / 12; opening tax and social debts 60,000 in month 1; net VAT the
  // month after (20,000 collected less 8,666.67 deductible, less 10,000 on the investment in month
  // 1); a quarter of last year's corporation tax (30,000) in month 3; the old loans' interest
  // 7,000 / 12 (the new loan's falls with its yearly instalment, in month 12).
  // Non-operating: the new loan 100,000 and the investment 60,000 including VAT in month 1, a
  // twelfth of the old loans' principal (20,000).
  const double principal = 20000 / 12.0, interest = 7000 / 12.0;
  const double receipts[] = {97000, 97000, 120000};
  const double payments[] = {45000 + 19500 + 20000.0 / 12 + 60000 + interest,
                             45000 + 19500 + 16000 + 20000.0 / 12 + (20000 - 18666.67) + interest,
                             52000 + 19500 + 16000 + 20000.0 / 12 + (20000 - 8666.67) + 7500 + interest};
  const double nonOperating[] = {100000 - 60000 - principal, -principal, -principal};
  struct TCase {
    const char* mode; // 10010001200
    int column;       // forecast column of the year
  };
  for (const TCase c : {TCase{"0", 1}, TCase{"2", 2}}) {
    TDossier d("histo.ztw");
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, "10010001200"), 3, c.mode);
    LoadCompany(d, false, 1, 1.0);
    LoadForecastYear(d, c.column);
    d.Settle();
    double cash = 40000; // cash 50,000 + securities 20,000 - overdraft 30,000
    for (int month = 1; month <= 3; ++month) {
      cash += receipts[month - 1] - payments[month - 1] + nonOperating[month - 1];
      EXPECT_NEAR(d.Month("54000", month), cash, 0.01) << c.mode << " month " << month;
    }
    EXPECT_NEAR(cash, 69583.33, 0.01);
    // Month 12 meets the hand-worked balance sheet's net treasury, and so do the annual tables
    // (December's withholdings, 5,500, are still owed).
    EXPECT_NEAR(d.Month("54000", 12), 179235.85, 0.01) << c.mode;
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "716000", c.column).AsNumber(), 179235.85, 0.01) << c.mode;
    EXPECT_NEAR(d.AnnualNumber("607000", 3 + c.column), 179235.85, 0.01) << c.mode; // its period
    // The seasonality sheet shows January's twelfth of the sales of the column the year reads.
    EXPECT_NEAR(d.Sheet(*d.Treasury, "Saisonnalit\u00e9").Number(15, 4), 100000, 0.01) << c.mode;
  }
}

// The title cell of each break-even range names its scenario as the scenario list does: in the
// three-year plan the year the range plots, else the scenario's two words; a word left at its
// default in another language reads in the labels' language, a typed word as typed. The treasury
// balance graph's caption, which the print list shows, is the title its page prints.
TEST(Graphs, TitleCellsSayWhatTheGraphsShow) {
  TDossier d("histo.ztw");
  TSheet& params = d.Sheet(*d.Admin, "Param sav");
  TSheet& p = d.Sheet(*d.Admin, "P");
  auto above = [&](const char* name, int rows, int columns) {
    TSheet* s = nullptr;
    TArea a;
    if (!d.Admin->NameArea(QString::fromLatin1(name), s, a) || s != &p) throw std::runtime_error(std::string("no range ") + name);
    return p.Text(a.Row1 - rows, a.Col1 - columns);
  };
  auto set = [&](const char* code, const char* value) { params.SetText(TDossier::RowOfCode(params, code), 3, QString::fromUtf8(value)); };
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Params;
    const char* Titles[3];
  } cases[] = {
      {"three-year plan", {{"10010001200", "0"}},
       {"Seuil de rentabilité – Prévision N+1", "Seuil de rentabilité – Prévision N+2", "Seuil de rentabilité – Prévision N+3"}},
      {"scenarios", {{"10010001200", "1"}},
       {"Seuil de rentabilité – Hypothèse optimiste", "Seuil de rentabilité – Hypothèse probable", "Seuil de rentabilité – Hypothèse pessimiste"}},
      {"words of other languages and typed", {{"10010000710", "Hypothese"}, {"10010000740", "Plan de la banque"}, {"10010000750", "pessimistic"}},
       {"Seuil de rentabilité – Hypothèse optimiste", "Seuil de rentabilité – Hypothèse Plan de la banque", "Seuil de rentabilité – Hypothèse pessimiste"}},
      {"a scenario without words", {{"10010000700", ""}, {"10010000730", " "}},
       {"Seuil de rentabilité", "Seuil de rentabilité – Hypothèse Plan de la banque", "Seuil de rentabilité – Hypothèse pessimiste"}},
  };
  for (const TCase& c : cases) {
    for (const auto& [code, value] : c.Params) set(code, value);
    d.Settle();
    for (int i = 0; i < 3; ++i) {
      const std::string range = "fiSdr" + std::to_string(i + 1);
      EXPECT_EQ(above(range.c_str(), 5, 1).toStdString(), c.Titles[i]) << c.Name << " " << range;
      EXPECT_EQ(above(range.c_str(), 5, 2).toStdString(), "Seuil de rentabilité") << c.Name << " " << range;
    }
  }
  EXPECT_EQ(above("fiTresBilan", 5, 2), above("fiTresBilan", 5, 1));
  EXPECT_EQ(above("fiTresBilan", 5, 1).toStdString(), "Créances clients et dettes fournisseurs");
}

// The graph ranges of the parameter book, as the graph windows read them: the row of series
// names, period blocks of eight (margins) or five rows, titles above the range, the share factor
// in column 1, the day figures of the balance hints from row 290, and a break-even range per
// scenario. The hand-worked company: history year 1, then the forecast years.
TEST(Graphs, RangesShowThePeriodsInTheLayoutTheWindowsRead) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  TSheet& p = d.Sheet(*d.Admin, "P");
  auto area = [&](const char* name) {
    TSheet* s = nullptr;
    TArea a;
    if (!d.Admin->NameArea(QString::fromLatin1(name), s, a) || s != &p) throw std::runtime_error(std::string("no range ") + name);
    return a;
  };
  // Value of series `series` on row `item` (1-based) of period `slot`, rows per period `n`.
  auto at = [&](const TArea& a, int n, int slot, int item, int series) {
    return p.Number(a.Row1 + 1 + n * (slot - 1) + item - 1, a.Col1 + 2 + series);
  };
  auto rowSum = [&](const TArea& a, int n, int slot, int item) {
    double sum = 0;
    for (int c = a.Col1 + 3; c <= a.Col2; ++c) sum += p.Number(a.Row1 + 1 + n * (slot - 1) + item - 1, c);
    return sum;
  };
  TSheet* cs = nullptr;
  TArea ca;
  ASSERT_TRUE(d.Admin->NameArea("AffGrafCount", cs, ca));
  EXPECT_EQ(cs->Text(ca.Row1, ca.Col1), "4");

  const TArea m = area("fiMarges");
  EXPECT_EQ(m.Col1, 5);
  EXPECT_EQ(m.Rows(), 1 + 6 * 8);
  EXPECT_EQ(p.Text(m.Row1 - 5, 4), "Structure des marges");
  EXPECT_FALSE(p.Text(m.Row1 - 5, 3).isEmpty());
  EXPECT_EQ(p.Text(m.Row1, m.Col1 + 3), "Chiffre d'affaires");
  // The closing date labels the history periods once it is typed, as a text or as the date a
  // loaded dossier holds (serial 46022).
  EXPECT_EQ(p.Text(m.Row1 + 1, 6), "");
  for (const bool serial : {false, true}) {
    const int row = TDossier::RowOfCode(d.History(), "17000");
    if (serial) d.History().SetNumber(row, 3, 46022);
    else d.History().SetText(row, 3, "31/12/2025");
    d.Settle();
    EXPECT_EQ(p.Text(m.Row1 + 1, 5), "Exercice 31/12/2025") << serial;
    EXPECT_EQ(p.Text(m.Row1 + 1, 6), "Clôture : 31/12/2025") << serial;
  }
  EXPECT_FALSE(p.Text(m.Row1 + 1 + 8, 5).isEmpty());
  EXPECT_EQ(p.Text(m.Row1 + 1 + 8, 6), "");
  // (period, balance, amount): history year 1, forecast year 1.
  const std::tuple<int, int, double> margins[] = {{1, 1, 1000000}, {1, 4, 195000}, {2, 1, 1200000}, {2, 4, 128000}, {2, 7, 38750}};
  for (const auto& [slot, item, v] : margins) EXPECT_NEAR(at(m, 8, slot, item, item), v, 0.01) << slot << "/" << item;
  // Column 1 turns a value into its share of the turnover.
  EXPECT_NEAR(p.Number(m.Row1 + 1 + 3, 1) * at(m, 8, 1, 4, 4), 19.5, 1e-9);

  // Balance sheets: each period's uses meet its resources, the detailed assets its liabilities.
  const TArea bm = area("fiBilansMasses"), bs = area("fiStructBilans");
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_GT(rowSum(bm, 5, slot, 1), 0) << slot;
    EXPECT_NEAR(rowSum(bm, 5, slot, 1), rowSum(bm, 5, slot, 2), 0.01) << slot;
    EXPECT_NEAR(rowSum(bs, 5, slot, 1), rowSum(bs, 5, slot, 2), 0.01) << slot;
    EXPECT_NEAR(p.Number(bm.Row1 + 1 + 5 * (slot - 1), 1) * rowSum(bm, 5, slot, 1), 100, 1e-9) << slot;
  }
  EXPECT_NEAR(rowSum(bs, 5, 2, 1), d.AnnualNumber("510000", 4), 0.01);
  // Hints: captions in row 290, columns 34 and 35; the working capital in days of turnover of
  // each period five rows apart.
  EXPECT_FALSE(p.Text(290, 34).isEmpty());
  EXPECT_FALSE(p.Text(290, 35).isEmpty());
  EXPECT_NEAR(p.Number(291, 34), d.AnnualNumber("603000", 1) / 1000000 * 360, 1e-6);
  EXPECT_NEAR(p.Number(296, 34), d.AnnualNumber("603000", 4) / 1200000 * 360, 1e-6);

  // Break-even of scenario 1 (the forecast year): one row per half of the activity up to 200 %; at 100 %
  // the turnover, the break-even point and the result of the annual tables.
  const TArea be = area("fiSdr1");
  EXPECT_EQ(be.Rows(), 6);
  EXPECT_EQ(p.Text(be.Row1 - 5, be.Col1 - 2), "Seuil de rentabilité"); // the window caption
  auto beAt = [&](int percent, int series) { return p.Number(be.Row1 + 1 + percent / 50, be.Col1 + series); };
  EXPECT_NEAR(beAt(100, 1), 1200000, 0.01);
  EXPECT_NEAR(beAt(0, 1), 0, 0.01);
  EXPECT_NEAR(beAt(100, 4), d.AnnualNumber("955000", 4), 0.01);
  EXPECT_NEAR(beAt(50, 4), d.AnnualNumber("955000", 4), 0.01);
  EXPECT_NEAR(beAt(200, 1), 2400000, 0.01);
  EXPECT_NEAR(beAt(100, 10), d.AnnualNumber("953000", 4) - d.AnnualNumber("954000", 4), 0.01);
  EXPECT_NEAR(beAt(100, 18), 1200000, 0.01);
  EXPECT_TRUE(p.Text(be.Row1, be.Col1 + 4).contains("***"));

  // Percent mode: shares of the turnover and of the uses.
  TSheet& params = d.Sheet(*d.Admin, "Param sav");
  params.SetText(TDossier::RowOfCode(params, "10010006210"), 3, "1");
  d.Settle();
  EXPECT_NEAR(at(m, 8, 1, 4, 4), 19.5, 1e-9);
  EXPECT_NEAR(rowSum(bm, 5, 1, 1), 100, 1e-9);
  params.SetText(TDossier::RowOfCode(params, "10010006210"), 3, "0");
  // History hidden: the forecast years come first, and the balance hints sit 15 rows further down.
  params.SetText(TDossier::RowOfCode(params, "10010004310"), 3, "1");
  d.Settle();
  EXPECT_EQ(cs->Text(ca.Row1, ca.Col1), "3");
  EXPECT_NEAR(at(m, 8, 1, 1, 1), 1200000, 0.01);
  EXPECT_NEAR(p.Number(291 + 15, 34), d.AnnualNumber("603000", 4) / 1200000 * 360, 1e-6);
  EXPECT_EQ(p.Text(291, 34), "");
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
}

} // namespace
