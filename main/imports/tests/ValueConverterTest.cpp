/*
 * Tests currency conversion of selected cells. ReadConversion turns a typed factor into a
 * TConversion or refuses it. ConvertSelection divides each number in the selection by the factor.
 * It either stores the result or wraps the cell's content in a division formula, and counts cells
 * converted and cells skipped as locked.
 */
#include "main/imports/ValueConverter.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::imports;

// The factor accepts a comma or a dot and a space as thousands separator. Zero, text, empty and an
// infinite 1e999 are refused.
TEST(ValueConverter, FactorsRefusedBeforeAnyChange) {
  TConversion c;
  QString error;
  struct TCase {
    const char* Text;
    bool Ok;
    double Factor;
  } cases[] = {{"6,55957", true, 6.55957}, {"6.55957", true, 6.55957}, {"0", false, 0}, {"0,0", false, 0},
               {"abc", false, 0},          {"", false, 0},              {"1e999", false, 0}, {"1 000,5", true, 1000.5}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Text);
    EXPECT_EQ(ReadConversion(QString::fromUtf8(t.Text), true, c, error), t.Ok);
    if (t.Ok) EXPECT_DOUBLE_EQ(c.Factor, t.Factor);
  }
}

TEST(ValueConverter, ConvertsNumbersOfEveryRange) {
  for (bool asFormula : {false, true}) {
    SCOPED_TRACE(asFormula);
    sheet::TBook book;
    book.SetNumber(1, 1, 10000);
    book.SetFormula(2, 1, QStringLiteral("(500*2)"));
    book.SetText(3, 1, QStringLiteral("texte"));
    book.SetNumber(1, 3, 655.957);
    book.SetNumber(5, 5, 100); // outside the selection
    book.SetNumber(2, 3, 7);   // locked under protection
    book.SetSelection(2, 3, 2, 3);
    book.SetProtection(true, false);
    book.SetSelection(1, 1, 1, 1);
    book.SetProtection(false, false);
    // Only C2 stays locked; A1, A2:A3 and C1 are unlocked before protection is enabled.
    book.SetSelection(2, 1, 3, 1);
    book.SetProtection(false, false);
    book.SetSelection(1, 3, 1, 3);
    book.SetProtection(false, false);
    book.SetEnableProtection(true);
    book.Recalc();
    book.SetSelection(QStringLiteral("A1:A3,C1:C2"));
    TConversion c;
    QString error;
    ASSERT_TRUE(ReadConversion(QStringLiteral("6,55957"), asFormula, c, error));
    const TConversionResult r = ConvertSelection(book, c);
    // A1, A2 and C1 convert. A3 is text and C2 is locked, so it counts in Locked.
    EXPECT_EQ(r.Converted, 3);
    EXPECT_EQ(r.Locked, 1);
    if (asFormula) {
      EXPECT_EQ(book.Formula(1, 1), QStringLiteral("(10000)/6.55957"));
      EXPECT_EQ(book.Formula(2, 1), QStringLiteral("((500*2))/6.55957"));
    } else {
      // Values are rounded to two decimals: 10000/6.55957 gives 1524.49 and 1000/6.55957 gives
      // 152.45. A2's formula is replaced by its number.
      EXPECT_DOUBLE_EQ(book.Number(1, 1), 1524.49);
      EXPECT_DOUBLE_EQ(book.Number(2, 1), 152.45);
      EXPECT_TRUE(book.Formula(2, 1).isEmpty());
      EXPECT_DOUBLE_EQ(book.Number(1, 3), 100);
    }
    EXPECT_EQ(book.Text(3, 1), QStringLiteral("texte"));
    EXPECT_EQ(book.Number(2, 3), 7);
    EXPECT_EQ(book.Number(5, 5), 100);
    // The selection ends on A1 in both modes.
    EXPECT_EQ(book.Selection(), QStringLiteral("A1"));
  }
}
