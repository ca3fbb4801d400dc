/*
 * Checks that ScanDataProblems, run on sheet 2 while sheet 1 is current, reports only the
 * labelled, shown, unlocked entry cells holding a text, an empty string or an error, bottom row
 * first, and leaves the current sheet as it was.
 */
#include "main/analysis/DataCheck.h"

#include "platform/sheet/api/Book.h"

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

TEST(DataCheck, ReportsTextsEmptyTextsAndErrorsOfLabelledEntryCellsOnly) {
  sheet::TBook book;
  book.InsertSheets(2, 1);
  const int s = 2;
  // An unlocked entry cell in column 4 of rows 20..30.
  book.SetSheet(s);
  sheet::TCellFormat open = book.CellFormat(s, 20, 4);
  open.Locked = false;
  book.SetCellFormat(s, sheet::TArea{20, 4, 40, 4}, open);
  struct TCase {
    int Row;
    const char* Label;
    const char* Formula; // or an entry when not starting with "="
    const char* Expected;
  };
  const TCase cases[] = {
      {20, "Chiffre d'affaires", "abc", "Formule générant un texte au lieu d'un nombre"},
      {21, "Achats", "=\"\"", "Formule générant une chaîne vide"},
      {22, "Stocks", "=1/0", "Erreur dans cellule"},
      {23, "Sans problème", "12", nullptr},
      {24, "   ", "abc", nullptr},    // no label
      {25, "Masquée", "abc", nullptr}, // hidden row
      {19, "Trop haut", "abc", nullptr},
  };
  for (const TCase& c : cases) {
    book.SetText(s, c.Row, 1, QString::fromUtf8(c.Label));
    const QString v = QString::fromUtf8(c.Formula);
    // A leading "=" marks a formula, and SetFormula is given the text without it, so "=1/0" is
    // stored as "1/0".
    if (v.startsWith(u'=')) book.SetFormula(s, c.Row, 4, v.mid(1));
    else book.SetEntry(s, c.Row, 4, v);
  }
  // Row 25 is hidden only after its label and text are written, so the case for row 25 expects no
  // report although its cell holds text.
  book.SetRowHidden(25, 25, true);
  book.SetText(s, 26, 1, QStringLiteral("Calculée"));
  // Column 5 keeps its default format, so this text sits in a locked cell and must not be reported
  // even though row 26 has a label.
  book.SetText(s, 26, 5, QStringLiteral("abc")); // locked
  book.Recalc();
  book.SetSheet(1);

  const auto problems = ScanDataProblems(book, s, 1);
  ASSERT_EQ(problems.size(), 3u);
  // Bottom first.
  for (size_t i = 0; i < 3; ++i) {
    // Bottom first means index 0 is case 2 (row 22, the division error) and index 2 is case 0 (row
    // 20).
    const TCase& c = cases[2 - i];
    EXPECT_EQ(problems[i].Row, c.Row);
    EXPECT_EQ(problems[i].Col, 4);
    EXPECT_EQ(problems[i].Kind, 1);
    EXPECT_EQ(problems[i].Label, QString::fromUtf8(c.Label));
    EXPECT_EQ(problems[i].Problem, QString::fromUtf8(c.Expected));
  }
  EXPECT_EQ(book.Sheet(), 1) << "the sheet is left as it was";
  EXPECT_TRUE(ScanDataProblems(book, 7, 1).empty());
}

} // namespace
} // namespace zelvane::analysis
