#include "platform/sheet/io/FormulaText.h"

#include "platform/sheet/io/tests/QStringPrint.h"

#include <gtest/gtest.h>

using namespace zelvane::sheet;

namespace {

struct TCase {
  const char* File;
  const char* Canonical;
};

const std::vector<QString> kBooks = {QStringLiteral("annuel.ztw"), QStringLiteral("histo.ztw"), QStringLiteral("[")};

int BookNumber(const QString& book, const QString&) {
  for (std::size_t i = 0; i < kBooks.size(); ++i)
    if (kBooks[i] == book) return int(i + 1);
  return 99;
}

} // namespace

TEST(FormulaText, FileAndCanonicalFormsTranslateBothWays) {
  const TCase cases[] = {
      {"A1+B2", "A1+B2"},
      {"'Param sav'!C12*2", "Param sav!C12*2"},
      {"SUM('Fact généraux'!C12:C14)", "SUM(Fact généraux!C12:C14)"},
      {"Bilan!$A$1", "Bilan!$A$1"},
      {"[1]Bilan!C12", "[annuel.ztw]Bilan!C12"},
      {"'[2]Param sav'!C12", "[histo.ztw]Param sav!C12"},
      {"IF(A1=\"x!y\",'It''s'!A1,#REF!)", "IF(A1=\"x!y\",'It''s'!A1,#REF!)"},
      {"'A-B'!A1", "'A-B'!A1"},
      {"'2019'!A1", "2019!A1"},
      {"'AB12'!A1", "AB12!A1"},
      {"#N/A", "#N/A"},
      {"[3]Ext!A1", "[[]Ext!A1"},
      {"\"[\"&'[1]Param sav'!A1&[2]Bilan!B2", "\"[\"&[annuel.ztw]Param sav!A1&[histo.ztw]Bilan!B2"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FileToCanonicalFormula(QString::fromUtf8(c.File), kBooks), QString::fromUtf8(c.Canonical)) << c.File;
    EXPECT_EQ(CanonicalToFileFormula(QString::fromUtf8(c.Canonical), BookNumber), QString::fromUtf8(c.File)) << c.Canonical;
  }
}

TEST(FormulaText, FileFormCleanUp) {
  EXPECT_EQ(FileToCanonicalFormula(QStringLiteral("=_xlfn.IFERROR( A1 , \"a b\" )"), {}), QStringLiteral("IFERROR(A1,\"a b\")"));
  // A link number we do not know stays as written: the reference gives #REF!.
  EXPECT_EQ(FileToCanonicalFormula(QStringLiteral("[7]S!A1"), kBooks), QStringLiteral("[7]S!A1"));
  EXPECT_EQ(TableNameOfTarget(QStringLiteral("file:///C:\\Zelvane\\annuel.ztw")), QStringLiteral("annuel.ztw"));
}

TEST(FormulaText, SharedFormulasMoveTheirRelativeReferences) {
  struct TShift {
    const char* Text;
    int Rows, Cols;
    const char* Expected;
  } cases[] = {
      {"A1*2", 1, 0, "A2*2"},
      {"$A1+A$1+$A$1", 2, 3, "$A3+D$1+$A$1"},
      {"SUM(B2:C3)", 0, 1, "SUM(C2:D3)"},
      {"SUM(A:A)+SUM(2:3)", 1, 1, "SUM(B:B)+SUM(3:4)"},
      {"'Param sav'!B2+Bilan!C3", 1, 0, "'Param sav'!B3+Bilan!C4"},
      {"LOG10(A1)+\"A1\"", 1, 0, "LOG10(A2)+\"A1\""},
      {"A1+1.5E+3", 1, 0, "A2+1.5E+3"},
      {"A2", -2, 0, "#REF!"},
      {"XFD1", 0, 1, "#REF!"},
  };
  for (const TShift& c : cases)
    EXPECT_EQ(ShiftFileFormula(QString::fromUtf8(c.Text), c.Rows, c.Cols), QString::fromUtf8(c.Expected)) << c.Text;
}
