/*
 * Tests SearchValues across the books registered in shared::Books. The fixture makes a history
 * book with numbers in column B and texts in column C of "Histo", and errors on "Annexe". It also
 * makes a decision book with a 100 on sheet 3, and registers both books; TearDown releases them.
 * Each query picks a mode (number, text or error), tolerances, result or content matching and a
 * limit. A search can also take a stop callback. Each hit carries its address, file, sheet, value
 * and formula.
 */
#include "main/analysis/ValueSearch.h"

#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

class ValueSearch : public ::testing::Test {
protected:
  void SetUp() override {
    FHistory = std::make_shared<sheet::TBook>(nullptr, QStringLiteral("histo.ztw"));
    FHistory->SetSheetName(1, QStringLiteral("Histo"));
    FHistory->InsertSheets(2, 1);
    FHistory->SetSheetName(2, QStringLiteral("Annexe"));
    FDecision = std::make_shared<sheet::TBook>(nullptr, QStringLiteral("decis.ztw"));
    FDecision->InsertSheets(2, 2);
    shared::Books()[shared::biHistory] = FHistory;
    shared::Books()[shared::biDecision] = FDecision;
    // Sheet 1: numbers around 100 and texts; sheet 2: errors.
    const double numbers[] = {100, 95, 105, 105.0001, 94.9999, 50};
    int row = 1;
    for (double n : numbers) FHistory->SetNumber(1, row++, 2, n);
    FHistory->SetText(1, 1, 3, QStringLiteral("Total"));
    FHistory->SetText(1, 2, 3, QStringLiteral("Sous-total"));
    // This formula's result is the text "total".
    FHistory->SetFormula(1, 3, 3, QStringLiteral("\"total\"&\"\""));
    FHistory->SetFormula(1, 4, 3, QStringLiteral("B1*2"));
    FHistory->SetEntry(2, 1, 1, QStringLiteral("#REF!"));
    FHistory->SetFormula(2, 2, 1, QStringLiteral("1/0"));
    // Recalculates so that the formula results exist before any search.
    FHistory->Recalc();
    FDecision->SetNumber(3, 7, 4, 100);
  }
  void TearDown() override { shared::ReleaseBooks(); }
  static QStringList Addresses(const TSearchResult& r) {
    QStringList out;
    for (const TSearchHit& h : r.Hits) out << h.Address;
    return out;
  }
  std::shared_ptr<sheet::TBook> FHistory, FDecision;
};

TEST_F(ValueSearch, NumbersWithinTheToleranceOnly) {
  TSearchQuery q;
  q.Value = 100;
  // With no tolerance only the exact 100 matches; the formula in C4, giving 200, does not.
  EXPECT_EQ(Addresses(SearchValues({{shared::biHistory, {1}}}, q)), (QStringList{"Histo!B1"}));
  q.Minus = q.Plus = 5;
  const TSearchResult r = SearchValues({{shared::biHistory, {1}}}, q);
  EXPECT_EQ(Addresses(r), (QStringList{"Histo!B1", "Histo!B2", "Histo!B3"})) << "95 and 105, not 105.0001 nor 94.9999";
  EXPECT_EQ(r.Hits[0].File, QStringLiteral("histo.ztw"));
  EXPECT_EQ(r.Hits[1].Value, QStringLiteral("95"));
  // By content: the formula "B1*2" does not hold 100; "=100" typed as a formula would.
  q.Minus = q.Plus = 0;
  q.Result = false;
  q.Content = true;
  FHistory->SetFormula(1, 9, 9, QStringLiteral("100+1"));
  FHistory->Recalc();
  // In content mode the formula "100+1" in I9 is listed, though it gives 101.
  EXPECT_EQ(Addresses(SearchValues({{shared::biHistory, {1}}}, q)), (QStringList{"Histo!B1", "Histo!I9"}));
}

TEST_F(ValueSearch, TextModesAndErrors) {
  struct TCase {
    bool Equal, CaseSensitive, Result, Content;
    QStringList Expected;
  };
  const TCase cases[] = {
      {true, false, true, false, {"Histo!C1", "Histo!C3"}},
      {true, true, true, false, {"Histo!C3"}},
      {false, false, true, false, {"Histo!C1", "Histo!C2", "Histo!C3"}},
      {false, true, true, false, {"Histo!C2", "Histo!C3"}},
      {true, false, false, true, {"Histo!C1", "Histo!C3"}}, // "total" shown by C3's formula result
  };
  for (const TCase& c : cases) {
    TSearchQuery q;
    q.Mode = TSearchQuery::TMode::Text;
    q.Text = QStringLiteral("total");
    q.Equal = c.Equal;
    q.CaseSensitive = c.CaseSensitive;
    q.Result = c.Result;
    q.Content = c.Content;
    EXPECT_EQ(Addresses(SearchValues({{shared::biHistory, {1}}}, q)), c.Expected) << c.Equal << c.CaseSensitive << c.Content;
  }
  TSearchQuery errors;
  errors.Mode = TSearchQuery::TMode::Error;
  // An empty sheet list searches every sheet of the book.
  const TSearchResult r = SearchValues({{shared::biHistory, {}}}, errors);
  EXPECT_EQ(Addresses(r), (QStringList{"Annexe!A1", "Annexe!A2"})) << "a constant error and a formula giving one";
  EXPECT_EQ(r.Hits[1].Formula.isEmpty(), false);
}

TEST_F(ValueSearch, TheLimitListsOneHitMoreAndHitsKeepTheirBookAndSheet) {
  for (int row = 1; row <= 10; ++row) FHistory->SetNumber(2, row, 5, 7);
  TSearchQuery q;
  q.Value = 7;
  // SearchLimit("3") gives a limit of 3.
  q.Limit = SearchLimit(QStringLiteral("3"));
  const TSearchResult r = SearchValues({{shared::biHistory, {}}}, q);
  // Ten matching cells with a limit of 3 give 4 hits, and the result is flagged as exceeded.
  EXPECT_EQ(r.Hits.size(), 4u);
  EXPECT_TRUE(r.LimitExceeded);
  EXPECT_EQ(SearchLimit(QStringLiteral("abc")), 5000);
  // Text or negative input falls back to 5000.
  EXPECT_EQ(SearchLimit(QStringLiteral("-2")), 5000);

  q.Value = 100;
  q.Limit = 5000;
  const TSearchResult all = SearchValues({{shared::biHistory, {}}, {shared::biDecision, {}}}, q);
  ASSERT_EQ(all.Hits.size(), 2u);
  EXPECT_EQ(HitWindowKind(all.Hits[0]), shared::ckHistory);
  EXPECT_EQ(HitWindowKind(all.Hits[1]), shared::ckGeneralFactors) << "sheet 3 of the decision book";
  EXPECT_EQ(all.Hits[1].Sheet, 3);

  int rows = 0;
  // The callback answers true on its first call and false on its second, and the search reports
  // that it stopped.
  const TSearchResult stopped = SearchValues({{shared::biHistory, {}}}, q, [&] { return ++rows < 2; });
  EXPECT_TRUE(stopped.Stopped);
}

TEST(SearchNumbers, EitherDecimalSeparatorReads) {
  EXPECT_DOUBLE_EQ(ReadSearchNumber(QStringLiteral("12.5")), 12.5);
  EXPECT_DOUBLE_EQ(ReadSearchNumber(QStringLiteral("12,5")), 12.5);
  // Unreadable text returns the given fallback, 3.
  EXPECT_DOUBLE_EQ(ReadSearchNumber(QStringLiteral("abc"), 3), 3);
}

} // namespace
} // namespace zelvane::analysis
