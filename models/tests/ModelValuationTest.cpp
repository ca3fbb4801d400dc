// Valuation of the company of the history tests, a valuation worked by hand from its data sheet,
// and the valuation book's support tables.
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

#include "models/tests/ModelCompany.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>

using namespace zelvane;
using namespace zelvane::sheet;
using namespace zelvane::model::test;

namespace {

// Valuation of the company on its history year and the hand-worked forecast: net assets,
// multiples, and a cost of capital that weighs equity at the discounted value it produces.
TEST(Valuation, MethodsOnTheCompanyAndTheCostOfCapitalSettle) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  auto value = [&](const char* sheet, const char* code, int col = 3) {
    TSheet& s = d.Sheet(*d.Valuation, sheet);
    const int r = TDossier::RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no valuation row ") + code);
    return s.Value(r, col);
  };
  // Net debt: financial debts 260,000 less securities 20,000 and cash 50,000.
  EXPECT_NEAR(value("PatrimonialAncAncc", "13000").AsNumber(), 410000, 1e-6);
  EXPECT_NEAR(value("Multiples", "10000").AsNumber(), 195000 * 5 - 190000, 1e-6);
  EXPECT_NEAR(value("Multiples", "11000").AsNumber(), 135000 * 7 - 190000, 1e-6);
  EXPECT_NEAR(value("Multiples", "12000").AsNumber(), 96000 * 10, 1e-6);
  // Cost of equity 3 % + 1 × 6 % + 2 %; after tax cost of debt 4 % × 75 %.
  const double ke = value("CmpcWacc", "10000").AsNumber(), kd = value("CmpcWacc", "11000").AsNumber();
  EXPECT_NEAR(ke, 0.11, 1e-12);
  EXPECT_NEAR(kd, 0.03, 1e-12);
  const double equity = value("CmpcWacc", "12000").AsNumber(), debt = value("CmpcWacc", "13000").AsNumber();
  EXPECT_GT(equity, 0);
  EXPECT_NEAR(value("CmpcWacc", "20000").AsNumber(), (ke * equity + kd * debt) / (equity + debt), 1e-6);
  EXPECT_NEAR(equity, value("DiscountedFCF", "15000").AsNumber(), 1.0);
  // The synthesis averages the retained methods; leaving one out changes it.
  const double all = value("SynthèseValorisations", "110000-4000").AsNumber();
  EXPECT_GT(all, 0);
  TSheet& choice = d.Valuation->Sheet(1);
  for (int r = 77; r <= 86; ++r) choice.SetValue(r, 10, TValue::Boolean(r == 77));
  d.Settle();
  EXPECT_NEAR(value("SynthèseValorisations", "110000-4000").AsNumber(), 410000, 1e-6);
}

// A valuation worked by hand from figures typed straight into its data sheet (last year and three
// chained forecast years), with adjustments of the EBITDA (-10,000, so -7,500 on the net result)
// and unrealised gains (+40,000).
//                      N         N+1        N+2        N+3
//   turnover     1,000,000  1,100,000  1,200,000  1,300,000
//   EBITDA         150,000    170,000    185,000    200,000
//   EBIT           110,000    125,000    135,000    145,000
//   net result      70,000     80,000     88,000     95,000
//   depreciation    40,000     45,000     50,000     55,000
//   gross fixed    500,000    560,000    610,000    670,000   disposals 10,000 in N+1
//   working cap.   200,000    220,000    235,000    250,000
//   equity         450,000    500,000    560,000    630,000
//   net debt       228,000    176,000    126,000     66,000   (debts - 24,000 - cash)
// Free cash flows (EBIT adjusted - 25 % tax + depreciation - investment - change in working
// capital): 115,000 - 28,750 + 45,000 - 70,000 - 20,000 = 41,250; 78,750; 81,250.
class HandWorkedValuation : public ::testing::Test {
protected:
  TDossier D{"histo.ztw"};
  TWorkbook& Book() { return *D.Valuation; }
  TSheet& Sheet(const char* name) { return D.Sheet(Book(), name); }
  int Row(TSheet& s, const char* code) {
    const int r = TDossier::RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no valuation row ") + code);
    return r;
  }
  int Col(TSheet& s, const char* code) {
    const int c = TDossier::ColOfCode(s, QString::fromLatin1(code));
    if (c == 0) throw std::runtime_error(std::string("no valuation column ") + code);
    return c;
  }
  void Set(const char* sheet, const char* row, const char* col, double v) {
    TSheet& s = Sheet(sheet);
    s.SetNumber(Row(s, row), Col(s, col), v);
  }
  TValue Get(const char* sheet, const char* row, const char* col = "3000") {
    TSheet& s = Sheet(sheet);
    return s.Value(Row(s, row), Col(s, col));
  }
  double Number(const char* sheet, const char* row, const char* col = "3000") {
    const TValue v = Get(sheet, row, col);
    EXPECT_TRUE(v.IsNumber()) << sheet << " " << row << " " << v.AsText().toStdString();
    return v.AsNumber();
  }
  bool NotApplicable(const char* sheet, const char* row) { return Get(sheet, row).AsText() == "non applicable"; }
  void SetScenarioParameter(const char* value) {
    TSheet& p = D.Sheet(*D.Admin, "Param sav");
    p.SetText(TDossier::RowOfCode(p, "10010001200"), 3, QString::fromLatin1(value));
  }
  void SetUp() override {
    SetScenarioParameter("0");
    const char* cols[] = {"3000", "4000", "5000", "6000"};
    const std::pair<const char*, std::array<double, 4>> data[] = {
        {"401000", {1000000, 1100000, 1200000, 1300000}}, {"416000", {40000, 45000, 50000, 55000}},
        {"421300", {0, 10000, 0, 0}},                     {"430000", {500000, 560000, 610000, 670000}},
        {"437000", {24000, 24000, 24000, 24000}},         {"438000", {60000, 80000, 100000, 130000}},
        {"443000", {450000, 500000, 560000, 630000}},     {"446000", {312000, 280000, 250000, 220000}},
        {"510000", {150000, 170000, 185000, 200000}},     {"513000", {110000, 125000, 135000, 145000}},
        {"520000", {70000, 80000, 88000, 95000}},         {"715000", {200000, 220000, 235000, 250000}}};
    for (const auto& [code, values] : data)
      for (int k = 0; k < 4; ++k) Set("Données", code, cols[k], values[size_t(k)]);
    // Company risk 2 + 1 + 1 + 1 levels: 2.5 points.
    const std::pair<const char*, double> risk[] = {{"10000", 2}, {"11000", 1}, {"12000", 1}, {"13000", 1}};
    for (const auto& [code, level] : risk) Set("RisqueEntreprise", code, "3000", level);
    // The adjustments of the last history year go into the correction column beside it.
    const int last = int(Number("Données", "2000"));
    const char* correction = last == 1 ? "4000" : last == 2 ? "6000" : "8000";
    Set("CorrectifsSIGBilan", "165000", correction, -10000);
    Set("CorrectifsSIGBilan", "175000", correction, 40000);
    Set("PatrimonialAncAncc", "12000", "3000", 5000);
    Set("TransactionsComparables", "10000", "3000", 6);
    Set("TransactionsComparables", "11000", "3000", 0.8);
    Set("Hypothèses", "12000", "3000", 30000);
    Set("FondsDeCommerce", "11000", "3000", 0.3);
    Set("TriRentabilitéProjet", "10000", "3000", 400000);
    D.Settle();
  }
};

TEST_F(HandWorkedValuation, EveryMethodToTheEuro) {
  EXPECT_EQ(Number("Données", "9000"), 228000);
  for (const auto& [col, flow] : {std::pair{"4000", 41250.0}, {"5000", 78750.0}, {"6000", 81250.0}})
    EXPECT_NEAR(Number("CalculFCF", "15000", col), flow, 1e-6) << col;
  // Cost of equity 3 % + 1 × 6 % + 2 % + 2.5 % = 13.5 %; debt 4 % × 75 % = 3 %; the equity weighed
  // at the value the flows give, D = 228,000: the cost of capital settles at 10.62 %.
  EXPECT_NEAR(Number("CmpcWacc", "10000"), 0.135, 1e-12);
  EXPECT_NEAR(Number("CmpcWacc", "11000"), 0.03, 1e-12);
  const double wacc = Number("CmpcWacc", "20000");
  EXPECT_NEAR(wacc, 0.1062, 0.00005);
  // Flows discounted at the end of each year: 161,681; terminal value 81,250 × 1.015 / (w - 1.5 %)
  // discounted three years: 668,398; enterprise value 830,079 - 228,000.
  EXPECT_NEAR(Number("DiscountedFCF", "11000"), 161681, 1);
  EXPECT_NEAR(Number("DiscountedFCF", "12000"), 668398, 1);
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), 602079, 1);
  EXPECT_EQ(Get("DiscountedFCF", "9000").AsText(), "");
  // Adjusted net assets 450,000 + 40,000 - 5,000.
  EXPECT_NEAR(Number("PatrimonialAncAncc", "13000"), 485000, 1e-6);
  // Excess profit 62,500 - 4 % × 485,000 = 43,100 over 5 years at 10 %: 163,383.
  EXPECT_NEAR(Number("Goodwill", "14000"), 648383, 1);
  // (62,500 + 72,500) / 2 / 13.5 %.
  EXPECT_NEAR(Number("AutresCapitalisations", "12000"), 500000, 1e-6);
  // 140,000 × 5 - 228,000; 100,000 × 7 - 228,000; 62,500 × 10.
  EXPECT_NEAR(Number("Multiples", "13000"), (472000 + 472000 + 625000) / 3.0, 1e-6);
  EXPECT_NEAR(Number("MéthodesMixtes", "12000"), 492500, 1e-6);
  // (140,000 × 6 + 1,000,000 × 0.8) / 2 - 228,000.
  EXPECT_NEAR(Number("TransactionsComparables", "14000"), 592000, 1e-6);
  // 30,000 / (13.5 % - 1.5 %); Bates: 250,000 / 62,500.
  EXPECT_NEAR(Number("GordonShapiroBates", "13000"), 250000, 1e-6);
  EXPECT_NEAR(Number("GordonShapiroBates", "14000"), 4, 1e-9);
  // (41,250 + 78,750 + 81,250) / 3 / w - 228,000.
  EXPECT_NEAR(Number("CCEF", "12000"), 403912, 1);
  EXPECT_NEAR(Number("FondsDeCommerce", "12000"), 785000, 1e-6);
  // Every method retained and applicable: the simple average, each a tenth of it.
  const double retained = Number("SynthèseValorisations", "110000-4000");
  EXPECT_NEAR(retained, 528187, 1);
  EXPECT_NEAR(Number("SynthèseValorisations", "25000", "5000"), 0.1, 1e-12);
  // The buyer pays 400,000 and takes on 228,000 of net debt; he receives the free cash flows and
  // at the end of year 3 the value retained with the net debt then (66,000).
  const double flows[] = {-628000, 41250, 78750, 81250 + retained + 66000};
  const double irr = Number("TriRentabilitéProjet", "16000");
  double npv = 0;
  for (int t = 0; t < 4; ++t) npv += flows[t] / std::pow(1 + irr, t);
  EXPECT_NEAR(npv, 0, 0.01);
  EXPECT_NEAR(irr, 0.08855, 0.00005);
}

// A method without its data says so and leaves the synthesis; the others keep their values.
TEST_F(HandWorkedValuation, MethodsWithoutDataAreLeftOut) {
  Set("TransactionsComparables", "10000", "3000", 0);
  Set("TransactionsComparables", "11000", "3000", 0);
  Set("Hypothèses", "12000", "3000", 0);
  Set("FondsDeCommerce", "11000", "3000", 0);
  D.Settle();
  for (const auto& [sheet, row] : {std::pair{"TransactionsComparables", "14000"}, {"GordonShapiroBates", "13000"},
                                   {"FondsDeCommerce", "12000"}})
    EXPECT_TRUE(NotApplicable(sheet, row)) << sheet;
  TSheet& choice = Book().Sheet(1);
  for (int r : {82, 83, 86}) EXPECT_FALSE(choice.Value(r, 11).AsBoolean()) << r;
  EXPECT_TRUE(choice.Value(77, 11).AsBoolean());
  // The seven others: 485,000 + 648,383 + 500,000 + 523,000 + 492,500 + 602,079 + 403,912.
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), (528187.3508 * 10 - 592000 - 250000 - 785000) / 7, 1);
  EXPECT_EQ(Get("SynthèseValorisations", "25000", "5000").AsText(), "");
  // Weighted: the net assets twice, the discounted flows three times, the practitioners' method
  // left out by the user.
  Set("SynthèseValorisations", "90000", "3000", 2);
  Set("SynthèseValorisations", "20000", "4000", 2);
  Set("SynthèseValorisations", "27000", "4000", 3);
  Book().Sheet(1).SetValue(81, 10, TValue::Boolean(false));
  D.Settle();
  const double weighted = (2 * 485000 + 648382.9098 + 500000 + 523000 + 3 * 602079.0575 + 403911.5409) / 9;
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), weighted, 1);
  EXPECT_NEAR(Number("SynthèseValorisations", "27000", "5000"), 3.0 / 9, 1e-12);
  EXPECT_FALSE(Get("SynthèseValorisations", "95000").AsText().isEmpty());
}

// A forecast year without turnover holds no flow to discount (an empty forecast, or one filled for
// its first year only). None at all: the discounted and capitalised flows, their sensitivity and the
// project's rate print "non applicable" and weigh nothing, the value retained being the simple
// average of the eight methods that have a value; the cost of capital weighs the equity at the
// adjusted net assets. The first year alone: it is discounted and carries the terminal value.
TEST_F(HandWorkedValuation, ForecastYearsWithoutTurnoverGiveNoFlow) {
  for (const char* col : {"4000", "5000", "6000"}) Set("Données", "401000", col, 0);
  D.Settle();
  for (const auto& [sheet, row] : {std::pair{"DiscountedFCF", "15000"}, {"CCEF", "12000"}, {"Sensibilité", "3000"},
                                   {"TriRentabilitéProjet", "16000"}, {"SynthèseValorisations", "27000"},
                                   {"SynthèseValorisations", "28000"}})
    EXPECT_TRUE(NotApplicable(sheet, row)) << sheet << " " << row;
  TSheet& syn = Sheet("SynthèseValorisations");
  double sum = 0;
  int values = 0;
  for (int r = Row(syn, "20000"); r <= Row(syn, "29000"); ++r)
    if (syn.Value(r, 3).IsNumber()) sum += syn.Number(r, 3), ++values;
  EXPECT_EQ(values, 8);
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), sum / 8, 1e-6);
  EXPECT_EQ(Get("SynthèseValorisations", "27000", "5000").AsText(), "");
  EXPECT_NEAR(Number("SynthèseValorisations", "20000", "5000"), 1.0 / 8, 1e-12);
  EXPECT_NEAR(Number("CmpcWacc", "20000"), (0.135 * 485000 + 0.03 * 228000) / 713000, 1e-6);

  Set("Données", "401000", "4000", 1100000);
  D.Settle();
  EXPECT_EQ(Number("CalculFCF", "16000", "5000"), 0);
  EXPECT_EQ(Number("CalculFCF", "16000", "6000"), 0);
  const double w = Number("CmpcWacc", "20000");
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), 41250 / (1 + w) + 41250 * 1.015 / (w - 0.015) / (1 + w) - 228000, 1);
  EXPECT_NEAR(Number("CCEF", "12000"), 41250 / w - 228000, 1);
}

// A method whose figures end in an error (a term typed as text where the model reads a number):
// the synthesis prints "non applicable" for it and averages the nine others.
TEST_F(HandWorkedValuation, AMethodInErrorWeighsNothing) {
  TSheet& hyp = Sheet("Hypothèses");
  hyp.SetText(Row(hyp, "9000"), Col(hyp, "3000"), "cinq");
  D.Settle();
  ASSERT_TRUE(Get("Goodwill", "14000").IsError());
  EXPECT_TRUE(NotApplicable("SynthèseValorisations", "21000"));
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), (528187.3508 * 10 - 648382.9098) / 9, 1);
  EXPECT_EQ(Get("SynthèseValorisations", "21000", "5000").AsText(), "");
}

// A growth at or above the rate it is taken from: the method says why and is left out.
TEST_F(HandWorkedValuation, GrowthAtTheRateIsRefused) {
  Set("Hypothèses", "6000", "3000", 0.15);
  D.Settle();
  for (const char* sheet : {"DiscountedFCF", "GordonShapiroBates"}) {
    EXPECT_TRUE(NotApplicable(sheet, sheet[0] == 'D' ? "15000" : "13000")) << sheet;
    const QString message = Get(sheet, "9000").AsText();
    EXPECT_TRUE(message.contains("croissance") && message.contains("Hypoth\u00e8ses") && message.contains("15"))
        << message.toStdString();
  }
  EXPECT_TRUE(Get("DiscountedFCF", "9000").AsText().contains("co\u00fbt moyen pond\u00e9r\u00e9"));
  EXPECT_TRUE(Get("GordonShapiroBates", "9000").AsText().contains("co\u00fbt des fonds propres"));
  // The equity is weighed at the adjusted net assets: (13.5 % × 485,000 + 3 % × 228,000) / 713,000.
  const double wacc = (0.135 * 485000 + 0.03 * 228000) / 713000;
  EXPECT_NEAR(Number("CmpcWacc", "20000"), wacc, 1e-6);
  EXPECT_NEAR(Number("CCEF", "12000"), (41250 + 78750 + 81250) / 3.0 / wacc - 228000, 1);
  EXPECT_TRUE(NotApplicable("Sensibilité", "3000"));
  TSheet& choice = Book().Sheet(1);
  EXPECT_FALSE(choice.Value(84, 11).AsBoolean());
  const double others = 485000 + 648382.9098 + 500000 + 523000 + 492500 + 592000 + 785000 +
                        ((41250 + 78750 + 81250) / 3.0 / wacc - 228000);
  EXPECT_NEAR(Number("SynthèseValorisations", "110000-4000"), others / 8, 1);
  // Mended, the methods come back.
  Set("Hypothèses", "6000", "3000", 0.015);
  D.Settle();
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), 602079, 1);
  EXPECT_EQ(Get("DiscountedFCF", "9000").AsText(), "");
}

// The first forecast year taken as the last history year: its flow is not discounted again and
// the net debt is that of its end. Independent scenarios: one year of flows, not three.
TEST_F(HandWorkedValuation, AnticipatedHistoryAndScenariosDiscountEachYearOnce) {
  Book().Sheet(1).SetNumber(Row(Book().Sheet(1), "62000"), 10, 1);
  D.Settle();
  EXPECT_EQ(Number("CalculFCF", "16000", "4000"), 0);
  EXPECT_EQ(Number("CalculFCF", "16000", "5000"), 1);
  EXPECT_EQ(Number("CalculFCF", "16000", "6000"), 2);
  double w = Number("CmpcWacc", "20000");
  double ev = 78750 / (1 + w) + 81250 / std::pow(1 + w, 2) + 81250 * 1.015 / (w - 0.015) / std::pow(1 + w, 2);
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), ev - 228000, 1);
  EXPECT_NEAR(Number("CCEF", "12000"), (78750 + 81250) / 2.0 / w - 228000, 1);
  // The equity of the cost of capital is that value: the fixed point holds.
  EXPECT_NEAR(w, (0.135 * (ev - 228000) + 0.03 * 228000) / ev, 1e-6);

  Book().Sheet(1).SetNumber(Row(Book().Sheet(1), "62000"), 10, 0);
  SetScenarioParameter("2");
  D.Settle();
  EXPECT_EQ(Number("Données", "1500", "4000"), 2);
  EXPECT_EQ(Number("Données", "1500", "5000"), 0);
  EXPECT_EQ(Number("CalculFCF", "16000", "5000"), 0);
  w = Number("CmpcWacc", "20000");
  ev = 41250 / (1 + w) + 41250 * 1.015 / (w - 0.015) / (1 + w);
  EXPECT_NEAR(Number("DiscountedFCF", "15000"), ev - 228000, 1);
}

// Each figure of a method sheet stands once, in the value column under the row's label, within
// the printed area; the synthesis and the flows head their columns.
TEST_F(HandWorkedValuation, EachFigurePrintsOnceUnderItsHeading) {
  for (const char* name : {"PatrimonialAncAncc", "Goodwill", "AutresCapitalisations", "Multiples", "MéthodesMixtes",
                           "TransactionsComparables", "GordonShapiroBates", "DiscountedFCF", "CmpcWacc", "CCEF",
                           "FondsDeCommerce", "TriRentabilitéProjet"}) {
    TSheet& s = Sheet(name);
    const TSheetExtras* extras = D.ValuationFormat.FindSheet(s);
    ASSERT_TRUE(extras) << name;
    TArea area;
    ASSERT_TRUE(ParseAreaName(QString(extras->Print.PrintArea).remove('$'), area)) << name;
    EXPECT_EQ(area.Col2, 3) << name;
    int figures = 0;
    for (int r = 2; r <= area.Row2; ++r) {
      if (extras->Layout.RowHidden(r)) continue;
      if (s.Value(r, 3).IsNumber()) ++figures;
      for (int c = 4; c <= s.LastCol() - 1; ++c)
        if (!extras->Layout.ColHidden(c)) EXPECT_TRUE(s.Value(r, c).IsEmpty()) << name << " R" << r << "C" << c;
    }
    EXPECT_GT(figures, 2) << name;
  }
  TSheet& fcf = Sheet("CalculFCF");
  const int years = Row(fcf, "9500");
  EXPECT_EQ(fcf.Text(years, 3), "N+1");
  EXPECT_EQ(fcf.Text(years, 5), "N+3");
  TSheet& syn = Sheet("SynthèseValorisations");
  const int heads = Row(syn, "10000");
  EXPECT_EQ(syn.Text(heads, 3), "Valeur");
  EXPECT_EQ(syn.Text(heads, 4), "Pond\u00e9ration");
  EXPECT_EQ(syn.Text(heads, 5), "Part dans la valeur retenue");
  EXPECT_EQ(syn.Text(Row(syn, "95000"), 3), "Moyenne simple des m\u00e9thodes retenues et applicables");
}

// The support tables of the valuation book: the views of the valuation window beside the sheet
// table, the drop-down list and check-box tables that the program turns into objects, and the
// print table, each pointing at sheets, rows and columns that exist.
TEST(Valuation, SupportTablesPointAtWhatExists) {
  TDossier d("histo.ztw");
  LoadHandWorkedYear(d);
  TWorkbook& book = *d.Valuation;
  TSheet& service = d.Sheet(book, "service");
  auto table = [&](const char* name) {
    TSheet* s = nullptr;
    TArea a;
    if (!book.NameArea(QString::fromLatin1(name), s, a) || s != &service) throw std::runtime_error(std::string("no table ") + name);
    return a;
  };
  auto sheetIndex = [&](const QString& name) {
    for (int i = 1; i <= book.SheetCount(); ++i)
      if (book.Sheet(i).Name() == name) return i;
    return 0;
  };
  // Views: sheet number of B(i), one fixed row and two fixed columns, the end of the area in C(i).
  const TArea views = table("VuesEvaluation");
  ASSERT_EQ(views.Rows(), 22);
  for (int r = views.Row1; r <= views.Row2; ++r) {
    const QString sheet = service.Text(r, 2).section('!', 0, 0).remove('\'');
    EXPECT_EQ(service.Number(r, 4), sheetIndex(sheet)) << sheet.toStdString();
    EXPECT_EQ(service.Number(r, 7), 60) << r;
    // The adjustments' last column, H, shows: their area ends past it.
    EXPECT_EQ(service.Number(r, 8), sheet == QLatin1String("CorrectifsSIGBilan") ? 9 : 8) << r;
  }
  // Drop-down lists: the row code is found on its sheet, the object takes the book's name.
  const TArea lists = table("ListesBox");
  ASSERT_EQ(lists.Cols(), 7);
  TSheet& fcf = d.Sheet(book, "CalculFCF");
  EXPECT_EQ(service.Text(lists.Row1, lists.Col1), "CalculFCF");
  EXPECT_EQ(QStringLiteral("eval") + service.Text(lists.Row1, lists.Col1 + 1), "eval9000-1000");
  const int listRow = TDossier::RowOfCode(fcf, "9000-1000");
  ASSERT_GT(listRow, 0);
  EXPECT_GT(TDossier::ColOfCode(fcf, service.Text(lists.Row1, lists.Col1 + 2)), 0);
  const int sourceCol = TDossier::ColOfCode(fcf, service.Text(lists.Row1, lists.Col1 + 5));
  ASSERT_GT(sourceCol, 0);
  EXPECT_EQ(fcf.Text(listRow, sourceCol), "service!$B$44:$B$45");
  EXPECT_EQ(service.Text(44, 2), "Au taux des hypoth\u00e8ses");
  // The list's second entry drops the normative tax from the free cash flows.
  const int valueCol = TDossier::ColOfCode(fcf, service.Text(lists.Row1, lists.Col1 + 6));
  const int tax = TDossier::RowOfCode(fcf, "11000");
  ASSERT_GT(fcf.Number(tax, 3), 0);
  fcf.SetNumber(listRow, valueCol, 2);
  d.Settle();
  EXPECT_EQ(fcf.Number(tax, 3), 0);
  // Check boxes: the anticipated history and the ten methods of "ChoixMéthodes".
  const TArea boxes = table("CasesACocher");
  ASSERT_EQ(boxes.Cols(), 4);
  TSheet& choice = book.Sheet(1);
  for (int r = boxes.Row1; r <= boxes.Row2; ++r) {
    EXPECT_EQ(sheetIndex(service.Text(r, boxes.Col1)), 1);
    EXPECT_GT(TDossier::RowOfCode(choice, service.Text(r, boxes.Col1 + 1)), 0) << r;
    EXPECT_GT(TDossier::ColOfCode(choice, service.Text(r, boxes.Col1 + 3)), 0) << r;
  }
  EXPECT_EQ(QStringLiteral("eval1-") + service.Text(boxes.Row1, boxes.Col1 + 1), "eval1-62000");
  // Print table: from its second row, a name or reference and its block on a sheet of the book;
  // the three special names, every block on the side of the paper the print dialog chose.
  const TArea print = table("IM_EVAL2");
  QStringList names;
  for (int r = print.Row1 + 1; r <= print.Row2; ++r) {
    const QString name = service.Text(r, print.Col1), block = service.Text(r, print.Col1 + 1);
    names << name;
    EXPECT_GT(sheetIndex(block.section('!', 0, 0).remove('\'')), 0) << block.toStdString();
    EXPECT_EQ(service.Text(r, print.Col1 + 5), "$1:$1");
    EXPECT_EQ(service.Number(r, print.Col1 + 6), 1) << block.toStdString();
    EXPECT_GT(service.Number(r, print.Col1 + 8), 0);
  }
  for (const char* special : {"im_evalportrait80", "IM_EvalPortrait115", "IM_EvalPortrait290"}) {
    EXPECT_TRUE(names.contains(QString::fromLatin1(special))) << special;
    TSheet* s = nullptr;
    TArea a;
    EXPECT_TRUE(book.NameArea(QString::fromLatin1(special), s, a)) << special;
  }
  // The row "9000-1000" lies in the block that hides it while printing.
  TSheet* s = nullptr;
  TArea a;
  ASSERT_TRUE(book.NameArea("IM_EvalPortrait290", s, a));
  EXPECT_EQ(s, &fcf);
  EXPECT_TRUE(listRow >= a.Row1 && listRow <= a.Row2);
}

} // namespace
