// The adjustments of the sheet "CorrectifsSIGBilan": each typed beside the history amount it
// corrects, under the headings of its year, moving the corrected figure of the sheet and, for year
// N, every valuation that reads it. Two history years worked by hand: EBITDA 200,000 then 250,000,
// equity 300,000 at N.
#include "models/tests/ModelDossier.h"

#include <gtest/gtest.h>

using namespace zelvane::model::test;

namespace {

class ValuationCorrections : public ::testing::Test {
protected:
  void SetUp() override {
    // Turnover, external charges and pay of each year; the capital of year N.
    const std::pair<const char*, std::array<double, 2>> boxes[] = {
        {"FF", {800000, 1000000}}, {"FW", {300000, 350000}}, {"FY", {300000, 400000}}, {"DA", {250000, 300000}}};
    for (const auto& [box, v] : boxes)
      for (int year = 1; year <= 2; ++year) D.SetBox(QString::fromLatin1(box), year, v[size_t(year - 1)]);
    D.History().SetText(TDossier::RowOfCode(D.History(), "17000"), 3, QStringLiteral("31/12/2023"));
    D.History().SetText(TDossier::RowOfCode(D.History(), "17000"), 4, QStringLiteral("31/12/2024"));
    D.Settle();
  }
  TSheet& Sheet() { return D.Sheet(*D.Valuation, "CorrectifsSIGBilan"); }
  int Row(const char* code) { return TDossier::RowOfCode(Sheet(), QString::fromLatin1(code)); }
  int Col(const char* code) { return TDossier::ColOfCode(Sheet(), QString::fromLatin1(code)); }
  double Valuation(const char* sheet, const char* row, const char* col = "3000") {
    TSheet& s = D.Sheet(*D.Valuation, sheet);
    return s.Value(TDossier::RowOfCode(s, QString::fromLatin1(row)), TDossier::ColOfCode(s, QString::fromLatin1(col))).AsNumber();
  }
  TDossier D{"histo.ztw", false, true};
};

TEST_F(ValuationCorrections, HeadedColumnsTakeTheAdjustmentsBesideTheirAmounts) {
  TSheet& s = Sheet();
  const char* cols[] = {"3000", "4000", "5000", "6000", "7000", "8000"};
  const char* heads[] = {"Montant N-1", "Correction N-1", "Montant N", "Correction N", "", ""};
  const char* closings[] = {"31/12/2023", "", "31/12/2024", "", "", ""};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(cols[i]);
    EXPECT_EQ(s.Text(Row("11000"), Col(cols[i])), QString::fromUtf8(heads[i]));
    EXPECT_EQ(s.Text(Row("12000"), Col(cols[i])), QString::fromUtf8(closings[i]));
    // Only the adjustment columns take a typed figure.
    for (const char* row : {"165000", "175000"})
      EXPECT_EQ(D.ValuationFormat.Styles.Format(s.Style(Row(row), Col(cols[i]))).Locked, i % 2 == 0) << row;
  }
  EXPECT_EQ(s.Value(Row("160000"), Col("5000")).AsNumber(), 250000);
  EXPECT_EQ(s.Value(Row("167000"), Col("5000")).AsNumber(), 250000);
}

TEST_F(ValuationCorrections, AdjustmentOfYearNMovesEveryValueThatReadsIt) {
  const double multiples = Valuation("Multiples", "10000");
  const double retained = Valuation("Synth\u00e8seValorisations", "110000-4000");
  EXPECT_EQ(Valuation("Donn\u00e9es", "510500"), 250000);
  // -60,000 beside year N, 40,000 of unrealised gains; an adjustment of N-1 moves its own line only.
  Sheet().SetNumber(Row("165000"), Col("6000"), -60000);
  Sheet().SetNumber(Row("175000"), Col("6000"), 40000);
  Sheet().SetNumber(Row("165000"), Col("4000"), 15000);
  D.Settle();
  EXPECT_EQ(Sheet().Value(Row("167000"), Col("5000")).AsNumber(), 190000);
  EXPECT_EQ(Sheet().Value(Row("167000"), Col("3000")).AsNumber(), 215000);
  EXPECT_EQ(Sheet().Value(Row("177000"), Col("5000")).AsNumber(), 340000);
  EXPECT_EQ(Valuation("Donn\u00e9es", "510500"), 190000);
  EXPECT_EQ(Valuation("Donn\u00e9es", "513500"), Valuation("Donn\u00e9es", "513000") - 60000);
  // EBITDA × 5 - net debt: 60,000 less EBITDA is 300,000 less value.
  EXPECT_NEAR(Valuation("Multiples", "10000"), multiples - 300000, 1e-6);
  EXPECT_NE(Valuation("Synth\u00e8seValorisations", "110000-4000"), retained);
}

} // namespace
