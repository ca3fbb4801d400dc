// Cells whose formulas read the same relative to the cell share one compiled formula: each cell
// must still compute, print, copy and follow sheets and books as if it had its own.
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/formula/Parser.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelvane::sheet {
namespace {

class Shapes : public ::testing::Test {
protected:
  Shapes() : FSettings(text::EnglishFormatSettings()) {
    FBook = &FSpace.AddBook(QStringLiteral("histo.ztw"));
    FData = &FBook->AddSheet(QStringLiteral("Data"));
    FCalc = &FBook->AddSheet(QStringLiteral("Calc"));
    for (int r = 1; r <= 20; ++r) {
      FData->SetNumber(r, 1, r);       // A: 1..20
      FData->SetNumber(r, 2, r * 100); // B: 100..2000
    }
  }
  // Fills rows 1..n of a column of Calc with one formula text per row.
  void Fill(int col, int rows, const std::function<QString(int)>& text) {
    for (int r = 1; r <= rows; ++r) FCalc->SetFormula(r, col, text(r));
  }
  text::TFormatSettingsScope FSettings;
  TWorkspace FSpace;
  TWorkbook* FBook;
  TSheet* FData;
  TSheet* FCalc;
};

// Relative, absolute and mixed references in one column: each cell prints and computes its own.
TEST_F(Shapes, EachCellReadsRelativeToItself) {
  struct TCase {
    const char* Pattern; // %1: the cell's row
    const char* Row5Text;
    double Row5Value;
  };
  const TCase cases[] = {
      {"Data!A%1*2", "Data!A5*2", 10},
      {"Data!$A%1+Data!B$1", "Data!$A5+Data!B$1", 105},
      {"Data!$A$1+Data!A%1", "Data!$A$1+Data!A5", 6},
      {"SUM(Data!A$1:A%1)", "SUM(Data!A$1:A5)", 15},
      {"SUM(Data!A%1:B%1)/2", "SUM(Data!A5:B5)/2", 252.5},
      {"IF(Data!A%1>3,Data!B%1,-Data!A%1)", "IF(Data!A5>3,Data!B5,-Data!A5)", 500},
      {"SUM(Data!A:A)-Data!A%1", "SUM(Data!A:A)-Data!A5", 205},
      {"SUM(Data!%1:%1)", "SUM(Data!5:5)", 505},
  };
  int col = 1;
  for (const TCase& c : cases) {
    Fill(col, 10, [&](int r) { return QString::fromLatin1(c.Pattern).arg(r); });
    ++col;
  }
  FBook->Recalc();
  col = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(FCalc->Formula(5, col).toStdString(), c.Row5Text);
    EXPECT_DOUBLE_EQ(FCalc->Number(5, col), c.Row5Value);
    EXPECT_EQ(FCalc->Formula(9, col), QString::fromLatin1(c.Pattern).arg(9));
    ++col;
  }
  // One compiled formula per column, but for the running total whose first corner is fixed and
  // the whole-row reference, which differ from row to row.
  EXPECT_LE(FCalc->ShapeCount(), std::size_t(8 + 2 * 9));
  EXPECT_GE(FCalc->ShapeCount(), std::size_t(8));
}

// Editing, clearing and copying one cell of a shape leaves the other cells as they were.
TEST_F(Shapes, OneCellChangesAlone) {
  Fill(1, 10, [](int r) { return QStringLiteral("Data!A%1+Data!$B$2").arg(r); });
  FBook->Recalc();
  FCalc->SetFormula(4, 1, QStringLiteral("Data!A4*1000"));
  FCalc->ClearContents(6, 1);
  FData->SetNumber(2, 2, 1);
  FBook->Recalc();
  for (int r = 1; r <= 10; ++r) {
    SCOPED_TRACE(r);
    if (r == 4) {
      EXPECT_EQ(FCalc->Formula(r, 1).toStdString(), "Data!A4*1000");
      EXPECT_EQ(FCalc->Number(r, 1), 4000);
    } else if (r == 6) {
      EXPECT_FALSE(FCalc->HasFormula(r, 1));
    } else {
      EXPECT_EQ(FCalc->Formula(r, 1), QStringLiteral("Data!A%1+Data!$B$2").arg(r));
      EXPECT_EQ(FCalc->Number(r, 1), r + 1);
    }
  }
  // Copied down by three rows and right by one: relative parts move, "$" parts stay.
  FCalc->CopyRange(TArea{1, 1, 3, 1}, *FCalc, 11, 2);
  FBook->Recalc();
  EXPECT_EQ(FCalc->Formula(11, 2).toStdString(), "Data!B11+Data!$B$2");
  EXPECT_EQ(FCalc->Number(11, 2), 1101);
  EXPECT_EQ(FCalc->Formula(13, 2).toStdString(), "Data!B13+Data!$B$2");
  // Moved off the sheet: that reference alone becomes #REF!.
  FCalc->SetFormula(20, 3, QStringLiteral("Data!A1+Data!$B$2"));
  FCalc->CopyRange(TArea{20, 3, 20, 3}, *FCalc, 5, 3);
  EXPECT_EQ(FCalc->Formula(5, 3).toStdString(), "#REF!+Data!$B$2");
  EXPECT_EQ(FCalc->Formula(20, 3).toStdString(), "Data!A1+Data!$B$2");
}

// Sheets and books named by a shape: renames, deletions and closing reach every cell.
TEST_F(Shapes, SheetsAndBooksOfEverySharingCell) {
  TWorkbook& other = FSpace.AddBook(QStringLiteral("annuel.ztw"));
  TSheet& rates = other.AddSheet(QStringLiteral("Rates"));
  rates.SetNumber(1, 1, 2);
  for (int r = 1; r <= 6; ++r) rates.SetNumber(r, 2, r * 10);
  Fill(1, 6, [](int r) { return QStringLiteral("Data!A%1*[annuel.ztw]Rates!$A$1+[annuel.ztw]Rates!B%1").arg(r); });
  Fill(2, 6, [](int r) { return QStringLiteral("Data!B%1").arg(r); });
  FSpace.RecalcAll();
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(FCalc->Number(r, 1), r * 2 + r * 10) << r;

  FBook->RenameSheet(1, QStringLiteral("Input"));
  other.RenameSheet(1, QStringLiteral("Taux"));
  for (int r = 1; r <= 6; ++r)
    EXPECT_EQ(FCalc->Formula(r, 1), QStringLiteral("Input!A%1*[annuel.ztw]Taux!$A$1+[annuel.ztw]Taux!B%1").arg(r));

  // The other book closes: every cell of the shape gives #REF!, and computes again once it is back.
  FSpace.RemoveBook(other);
  FSpace.RecalcAll();
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(FCalc->Value(r, 1), TValue::Error(TErrorKind::Ref)) << r;
  TSheet& again = FSpace.AddBook(QStringLiteral("annuel.ztw")).AddSheet(QStringLiteral("Taux"));
  again.SetNumber(1, 1, 3);
  FSpace.RecalcAll();
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(FCalc->Number(r, 1), r * 3) << r;

  // The sheet they read is deleted: every cell prints and gives #REF!.
  FBook->DeleteSheet(1);
  FSpace.RecalcAll();
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(FCalc->Formula(r, 2).toStdString(), "#REF!") << r;
    EXPECT_EQ(FCalc->Value(r, 2), TValue::Error(TErrorKind::Ref)) << r;
  }
}

// A sheet added after a text was first compiled: the same text then reads the new sheet.
TEST_F(Shapes, TextsCompiledBeforeASheetExists) {
  FCalc->SetFormula(1, 1, QStringLiteral("Later!A1+1"));
  FBook->AddSheet(QStringLiteral("Later")).SetNumber(2, 1, 41);
  FCalc->SetFormula(2, 1, QStringLiteral("Later!A2+1"));
  FBook->Recalc();
  EXPECT_EQ(FCalc->Number(1, 1), 1);
  EXPECT_EQ(FCalc->Number(2, 1), 42);
}

// Areas whose corners mix "$" and relative rows turn around between cells: each cell keeps
// the rows it names.
TEST_F(Shapes, AreasThatTurnAround) {
  Fill(1, 12, [](int r) { return QStringLiteral("SUM(Data!A$6:A%1)").arg(r); });
  FBook->Recalc();
  for (int r = 1; r <= 12; ++r) {
    const int lo = std::min(6, r), hi = std::max(6, r);
    EXPECT_EQ(FCalc->Number(r, 1), (lo + hi) * (hi - lo + 1) / 2) << r;
  }
  EXPECT_EQ(FCalc->Formula(8, 1).toStdString(), "SUM(Data!A$6:A8)");
}

// Keys of formula texts: equal exactly when the texts read the same relative to their cells.
// Texts alike but for their cells take their formula from the first one's: the formula a cell
// gets that way is the one a formula read on its own finds, shapes let go by their last cell
// leave the table, and set again they are found again.
TEST_F(Shapes, ShapesFromAlikeTextsAreFoundAsIfRead) {
  const char* texts[] = {"IF(Data!A%1>3,SUM(Data!A1:A%1)-Data!A%1,Data!A%1*2)", "SUM(Data!B%1:A1)+$D$2*Data!A%1",
                         "Data!A%1&\"A1\"&Data!B$%1"};
  constexpr int rows = 300; // every row a shape of its own
  const std::size_t before = FCalc->ShapeCount();
  auto fill = [&] {
    for (int k = 0; k < 3; ++k) Fill(k + 1, rows, [&](int r) { return QString::fromLatin1(texts[k]).arg(r); });
  };
  fill();
  EXPECT_EQ(FCalc->ShapeCount(), before + 3 * rows);
  for (int k = 0; k < 3; ++k)
    for (int r : {1, 2, 150, rows}) {
      SCOPED_TRACE(QString::fromLatin1(texts[k]).arg(r).toStdString());
      const auto& cell = FSpace.FormulaCells()[FCalc->Slot(r, k + 1)->Formula].Formula;
      std::shared_ptr<TFormula> alone =
          ParseFormula(QString::fromLatin1(texts[k]).arg(r), TParseContext(FCalc, r, k + 1, TFormulaDialect::Canonical()));
      EXPECT_EQ(FCalc->InternShape(alone, r, k + 1), cell);
    }
  // The last cell of each shape lets go, then the same texts come back.
  FCalc->ClearContents(TArea{1, 1, rows, 3});
  EXPECT_EQ(FCalc->ShapeCount(), before);
  fill();
  EXPECT_EQ(FCalc->ShapeCount(), before + 3 * rows);
  FBook->Recalc();
  EXPECT_EQ(FCalc->Value(5, 1), TValue::Number(10));
  EXPECT_EQ(FCalc->Value(2, 1), TValue::Number(4));
  EXPECT_EQ(FCalc->Value(5, 2), TValue::Number(1515));
  EXPECT_EQ(FCalc->Value(5, 3), TValue::Text(QStringLiteral("5A1500")));
}

TEST(ShapeKeys, EqualOnlyForTheSameShape) {
  struct TCase {
    const char* A;
    int RowA, ColA;
    const char* B;
    int RowB, ColB;
    bool Same;
  };
  const TCase cases[] = {
      {"A1+B2", 1, 3, "A2+B3", 2, 3, true},
      {"A1+B2", 1, 3, "B1+C2", 1, 4, true},
      {"$A$1+B2", 1, 3, "$A$1+B3", 2, 3, true},
      {"$A$1+B2", 1, 3, "$A$2+B3", 2, 3, false},
      {"A$1*$B2", 1, 3, "A$1*$B3", 2, 3, true},
      {"A1*2", 1, 3, "A2*3", 2, 3, false},
      {"LOG10(A1)", 1, 2, "LOG10(A2)", 2, 2, true},  // the function name is not a cell
      {"ABS1+1", 1, 2, "ABS2+1", 2, 2, true},        // but a cell within the sheet is
      {"ZZZ1+1", 1, 2, "ZZZ2+1", 2, 2, false},       // beyond the last column: a name
      {"AB1!C5", 1, 1, "AB2!C6", 2, 1, false},       // sheet names stay as written
      {"\"A1\"&A1", 1, 2, "\"A2\"&A2", 2, 2, false}, // texts stay as written
      {"'S 1'!A1", 1, 2, "'S 1'!A2", 2, 2, true},
      {"[b.ztw]S!A1", 1, 2, "[b.ztw]S!A2", 2, 2, true},
      {"1E5+A1", 1, 2, "1E6+A2", 2, 2, false},
      {"SUM(1:1)", 1, 2, "SUM(2:2)", 2, 2, false},
      {"SUM(A1:B2)", 1, 3, "SUM(A2:B3)", 2, 3, true},
      {"'\u0101\u0102'!A1+SUM(B:B)", 1, 3, "'\u0101\u0102'!A2+SUM(B:B)", 2, 3, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " / " + c.B);
    std::string a, b;
    ASSERT_TRUE(FormulaShapeKey(QString::fromUtf8(c.A), c.RowA, c.ColA, a));
    ASSERT_TRUE(FormulaShapeKey(QString::fromUtf8(c.B), c.RowB, c.ColB, b));
    EXPECT_EQ(a == b, c.Same);
    std::string u;
    ASSERT_TRUE(FormulaShapeKey(std::string_view(c.A), c.RowA, c.ColA, u));
    // The same keys from the patterns and their coordinates.
    std::string pattern, fromPattern;
    std::vector<int> coordinates;
    ASSERT_TRUE(FormulaPatternKey(QString::fromUtf8(c.A), c.RowA, c.ColA, pattern, coordinates));
    ShapeKeyOfPattern(pattern, coordinates, fromPattern);
    EXPECT_EQ(fromPattern, a);
    ASSERT_TRUE(FormulaPatternKey(std::string_view(c.A), c.RowA, c.ColA, pattern, coordinates));
    ShapeKeyOfPattern(pattern, coordinates, fromPattern);
    EXPECT_EQ(fromPattern, u);
  }
  std::string key;
  EXPECT_FALSE(FormulaShapeKey(QStringLiteral("SUM(A$1:A5)"), 5, 1, key));
  EXPECT_FALSE(FormulaShapeKey(QStringLiteral("SUM($A1 : A5)"), 5, 1, key));
  EXPECT_TRUE(FormulaShapeKey(QStringLiteral("SUM($A$1:$A$5)"), 5, 1, key));
}

} // namespace
} // namespace zelvane::sheet
