#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::shared;

namespace {

// A book of twelve sheets whose code line (the last used row of sheet 1) holds codes.
std::unique_ptr<sheet::TBook> CodeBook() {
  auto book = std::make_unique<sheet::TBook>();
  book->InsertSheets(2, 11);
  book->SetSheetName(3, "Langues");
  book->SetSheetName(4, "Param sav");
  book->SetSheetName(5, "Trésorerie");
  book->SetSheet(1);
  book->SetText(1, 1, "title");
  book->SetText(9, 2, "10000");
  book->SetText(9, 3, "20000");
  book->SetText(9, 4, "10000");
  book->SetText(9, 5, "abc");
  book->SetText(4, 7, "30000"); // above the code line: not a code
  return book;
}

TEST(BookLookups, FindCodeColumn) {
  const auto book = CodeBook();
  struct Case { const char* code; int column; };
  const Case cases[] = {
      {"10000", 2}, // twice in the line: the leftmost
      {"20000", 3}, {"abc", 5},
      {"ABC", 0},   // exact text
      {"30000", 0}, // not in the code line
      {"", 0},      // an empty code finds nothing, not the first empty cell
      {"99999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCodeColumn(book.get(), c.code), c.column) << c.code;
  EXPECT_EQ(FindCodeColumn(nullptr, "10000"), 0);
}

TEST(BookLookups, FindCodeRowAndGetRowCode) {
  // Row codes in the last used column (4); a number in that column matches by its text only.
  sheet::TBook book;
  book.SetText(1, 1, "label");
  book.SetText(2, 4, "17000");
  book.SetText(3, 4, "82000");
  book.SetText(5, 4, "17000");
  book.SetNumber(6, 4, 75000);
  book.SetText(7, 2, "99000"); // not in the code column
  struct Case { const char* code; int row; };
  const Case cases[] = {
      {"17000", 2},   // twice: the upper row
      {"82000", 3}, {"75000", 6},
      {"17000 ", 0},  // a trailing blank does not match
      {"99000", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCodeRow(&book, c.code), c.row) << c.code;
  EXPECT_EQ(FindCodeRow(nullptr, "17000"), 0);
  EXPECT_EQ(GetRowCode(&book, 3), "82000");
  EXPECT_EQ(GetRowCode(&book, 4), "");
  EXPECT_EQ(GetRowCode(nullptr, 3), "");
}

TEST(BookLookups, FindSheetIndexNoCase) {
  const auto book = CodeBook();
  ASSERT_EQ(book->NumSheets(), 12);
  struct Case { const char* name; int sheet; };
  const Case cases[] = {
      {"langues", 3}, {"LANGUES", 3}, {"Langues", 3}, {"PARAM SAV", 4},
      {"TRéSORERIE", 5},  // only a–z are upper-cased: é matches é
      {"TRÉSORERIE", 13}, // and É does not match é
      {"Langue", 13}, {"", 13},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSheetIndexNoCase(book.get(), QString::fromUtf8(c.name)), c.sheet) << c.name;
  EXPECT_EQ(FindSheetIndexNoCase(nullptr, "x"), 0);
}

TEST(BookLookups, RecalcValuationBookFollowsTheSwitch) {
  auto book = std::make_shared<sheet::TBook>();
  book->SetAutoRecalc(false);
  book->SetNumber(1, 1, 2);
  book->SetFormula(1, 2, "A1*3");
  book->SetNumber(1, 1, 5);
  Books()[biValuation] = book;
  SharedTexts().ValuationRecalcOn = false;
  RecalcValuationBook();
  const double before = book->Number(1, 2);
  SharedTexts().ValuationRecalcOn = true;
  RecalcValuationBook();
  EXPECT_EQ(book->Number(1, 2), 15);
  EXPECT_NE(before, 15);
  ReleaseBooks();
}

} // namespace
