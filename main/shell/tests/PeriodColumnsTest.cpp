// The annual accounts' period columns on screen: a period without a figure leaves the screen with its
// share column, and comes back once it holds one; the display mode's masked periods stay as it
// leaves them, and developer mode shows every period.
#include "main/shell/document/PeriodColumns.h"
#include "platform/sheet/api/Book.h"

#include <gtest/gtest.h>

#include <set>

namespace zelvane::app {
namespace {

// Title rows 1..17 with each period's heading in row 16 (amount columns 4, 6 … 14); figures from
// row 18 in the amount columns given, their share right of them.
void Fill(sheet::TBook& book, const std::set<int>& filled, double value = 1000) {
  for (int c = 4; c <= 14; c += 2) book.SetText(16, c, QStringLiteral("Période"));
  book.SetText(18, 1, QStringLiteral("Chiffre d'affaires"));
  book.SetText(19, 1, QStringLiteral("Résultat"));
  for (int c : filled) {
    book.SetNumber(18, c, value);
    book.SetNumber(18, c + 1, 1.0);
    book.SetNumber(19, c, 0);
  }
}

std::set<int> Hidden(const sheet::TBook& book) {
  std::set<int> hidden;
  for (int c = 1; c <= 16; ++c)
    if (book.ColHidden(c)) hidden.insert(c);
  return hidden;
}

struct TCase {
  const char* Name;
  std::set<int> Filled;
  int DisplayMode;
  bool Developer;
  std::set<int> Hidden;
};

TEST(PeriodColumns, EmptyPeriodsLeaveTheScreenWithTheirShares) {
  const TCase cases[] = {
      {"first history year empty", {6, 8, 10, 12, 14}, 0, false, {4, 5}},
      {"forecast empty", {4, 6, 8}, 0, false, {10, 11, 12, 13, 14, 15}},
      {"every period filled", {4, 6, 8, 10, 12, 14}, 0, false, {}},
      {"nothing anywhere", {}, 0, false, {}},
      {"history masked: its columns stay hidden", {6, 8, 12}, 1, false, {4, 5, 6, 7, 8, 9, 10, 11, 14, 15}},
      {"forecast masked: its columns stay hidden", {6, 8}, 2, false, {4, 5, 10, 11, 12, 13, 14, 15}},
      {"developer mode", {6, 8}, 0, true, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    sheet::TBook book;
    Fill(book, c.Filled);
    // The display mode hides its periods before the fit, as the main window does.
    if (c.DisplayMode == 1) book.SetColHidden(4, 9, true);
    if (c.DisplayMode == 2) book.SetColHidden(10, 15, true);
    ShowFilledPeriods(book, c.DisplayMode, 18, 30, c.Developer);
    EXPECT_EQ(Hidden(book), c.Hidden);
  }
}

TEST(PeriodColumns, APeriodThatGetsAFigureComesBack) {
  sheet::TBook book;
  Fill(book, {6, 8});
  EXPECT_TRUE(ShowFilledPeriods(book, 0, 18, 30, false));
  EXPECT_TRUE(book.ColHidden(10));
  EXPECT_FALSE(ShowFilledPeriods(book, 0, 18, 30, false)) << "nothing changes twice";
  book.SetNumber(19, 10, 45);
  EXPECT_TRUE(ShowFilledPeriods(book, 0, 18, 30, false));
  EXPECT_FALSE(book.ColHidden(10));
  EXPECT_FALSE(book.ColHidden(11)) << "its share column comes back with it";
  EXPECT_TRUE(book.ColHidden(12));
  // Figures below the rows looked at count for nothing.
  book.SetNumber(40, 12, 7);
  ShowFilledPeriods(book, 0, 18, 30, false);
  EXPECT_TRUE(book.ColHidden(12));
}

} // namespace
} // namespace zelvane::app
