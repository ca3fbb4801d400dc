/*
 * Tests for the workbook helpers, each run on a book built in the test itself. One test checks
 * that a cell cursor puts the book's sheet and active cell back when it goes out of scope. One
 * counts and copies named ranges. One copies the day ranges under the forecast module flag. One
 * saves and restores a view position. The expected values trace how each helper moves data, so
 * changing a helper's behaviour shows up here first.
 */
#include "main/shell/workbook/F1Cell.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {
class WorkbookLayer : public shelltest::TShellTest {};
} // namespace

// The cursor is made on sheet 1 at row 20, column 3. The sheet and cell are then changed both
// through the cursor and directly on the book. After the block closes, all three must be back, so
// the cursor's destructor restores what it saw at creation.
TEST_F(WorkbookLayer, CellCursorPutsSheetAndCellBack) {
  auto book = std::make_shared<sheet::TBook>();
  book->InsertSheets(2, 3);
  book->SetSheet(1);
  book->SetActiveCell(20, 3);
  {
    TF1Cell cursor = TF1Cell::CreateView(book);
    book->SetSheet(4);
    cursor.SetSelection("B2:C9");
    cursor.SetRow(12);
    EXPECT_EQ(cursor.GetRow(), 12);
    cursor.SetCol(7);
    EXPECT_EQ(cursor.GetCol(), 7);
    book->SetActiveCell(100, 7);
  }
  EXPECT_EQ(book->Sheet(), 1);
  EXPECT_EQ(book->Row(), 20);
  EXPECT_EQ(book->Col(), 3);
  // A view over no book is refused with an exception rather than a null cursor.
  EXPECT_THROW(TF1Cell::CreateView(nullptr), std::exception);
}

TEST_F(WorkbookLayer, NamedRangeCountsAndCopies) {
  sheet::TBook book;
  book.InsertSheets(2, 1);
  book.SetSheetName(2, "Jours");
  book.DefineName("Bloc", "Jours!$B$2:$D$5");
  book.SetSheet(1);
  book.SetSelection("F7");
  // B2:D5 is 4 rows by 3 columns, so the count is 12. The next two checks show that resolving the
  // name leaves the active sheet and selection as they were.
  EXPECT_EQ(RangeCellCount(book, "Bloc"), 12);
  EXPECT_EQ(book.Sheet(), 1);
  EXPECT_EQ(book.Selection(), "F7");

  // Formulas move with the range copy; the value copy carries results only.
  book.SetNumber(2, 1, 1, 5);
  book.SetNumber(2, 1, 2, 10); // overwritten by the copy of A1
  // Cell arguments run sheet, row, column, so this puts "A1*2" in A2 of sheet 2.
  book.SetFormula(2, 2, 1, "A1*2");
  book.DefineName("Src", "Jours!$A$1:$A$2");
  book.DefineName("Dst", "Jours!$B$1:$B$2");
  book.DefineName("Vals", "Jours!$C$1:$C$2");
  CopyNamedRange(book, "Src", "Dst");
  // The formula copied from A2 into B2 is shifted one column, to "B1*2". After the recalculation
  // it gives 10 from B1's copied 5.
  EXPECT_EQ(book.Formula(2, 2, 2), "B1*2");
  book.Recalc();
  EXPECT_DOUBLE_EQ(book.Number(2, 1, 2), 5);
  EXPECT_DOUBLE_EQ(book.Number(2, 2, 2), 10);
  CopyRangeValues(book, "Src", "Vals");
  EXPECT_EQ(book.Formula(2, 2, 3), "");
  EXPECT_DOUBLE_EQ(book.Number(2, 2, 3), 10);
  // Every digit, an emptied source empties its copy, and the text of the values is returned.
  book.SetNumber(2, 1, 1, 1.0 / 3);
  book.Recalc();
  // A1 is 1/3, so A2 recalculates to 2/3. The returned text has one line per cell, joined by CR
  // LF, with 15 significant digits and a comma as the decimal mark. The cells themselves get the
  // full-precision doubles, as the next two checks show.
  EXPECT_EQ(CopyRangeValues(book, "Src", "Vals"), QStringLiteral("0,333333333333333\r\n0,666666666666667"));
  EXPECT_EQ(book.Number(2, 1, 3), 1.0 / 3);
  EXPECT_EQ(book.Number(2, 2, 3), 2.0 / 3);
  // The area {1, 1, 2, 1} runs from row 1, column 1 to row 2, column 1, that is A1:A2. The copy
  // that follows must leave C1 and C2 empty rather than zero.
  book.ClearRange(2, sheet::TArea{1, 1, 2, 1}, sheet::clContents);
  CopyRangeValues(book, "Src", "Vals");
  EXPECT_EQ(book.Type(2, 1, 3), sheet::ctEmpty);
  EXPECT_EQ(book.Type(2, 2, 3), sheet::ctEmpty);
}

TEST_F(WorkbookLayer, DaysRangesFollowTheFlag) {
  auto book = std::make_shared<sheet::TBook>();
  for (int i = 1; i <= 6; ++i) {
    // "JoursN" names cell A N and "Jours0N" names cell B N. Column A holds N and column B holds
    // 100 + N, so a copy in either direction shows at row 3.
    book->DefineName(QStringLiteral("Jours%1").arg(i), QStringLiteral("Sheet1!$A$%1").arg(i));
    book->DefineName(QStringLiteral("Jours0%1").arg(i), QStringLiteral("Sheet1!$B$%1").arg(i));
    book->SetNumber(i, 1, i);
    book->SetNumber(i, 2, 100 + i);
  }
  shared::Books()[shared::biDecision] = book;
  CopyDaysRanges(false); // without the forecast module nothing moves
  EXPECT_DOUBLE_EQ(book->Number(3, 1), 3);
  shared::Modules().ForecastModule = true;
  // With the module on, the false argument copies each "Jours0N" into "JoursN", so A3 goes from 3
  // to 103. The true argument below copies the other way, so B3 takes the 7 written into A3.
  CopyDaysRanges(false);
  EXPECT_DOUBLE_EQ(book->Number(3, 1), 103);
  book->SetNumber(3, 1, 7);
  CopyDaysRanges(true);
  EXPECT_DOUBLE_EQ(book->Number(3, 2), 7);
}

TEST_F(WorkbookLayer, ViewPositionSkipsHiddenCells) {
  sheet::TBook book;
  book.InsertSheets(2, 1);
  book.SetSheet(2);
  book.SetFixedRows(4);
  book.SetFixedCols(1);
  book.SetTopRow(25);
  book.SetActiveCell(30, 4);
  TViewPosition position;
  SaveViewPosition(book, position);
  book.SetSheet(1);
  book.SetActiveCell(2, 2);
  book.SetSheet(2);
  // Rows 30–31 and column 4 are hidden after saving. Restoring therefore lands on the next visible
  // row, 32, and the next visible column, 5, while the top row of 25 comes back unchanged.
  book.SetRowHidden(30, 31, true);
  book.SetColHidden(4, 4, true);
  RestoreViewPosition(book, position);
  EXPECT_EQ(book.Sheet(), 2);
  EXPECT_EQ(book.Row(), 32);
  EXPECT_EQ(book.Col(), 5);
  EXPECT_EQ(book.TopRow(), 25);

  // Developer mode keeps and restores nothing.
  ShellFlags().DeveloperMode = true;
  TViewPosition untouched;
  SaveViewPosition(book, untouched);
  // In developer mode, saving leaves the position at its default row of 1. Restoring the earlier
  // position leaves the active cell at 50, 9.
  EXPECT_EQ(untouched.Row, 1);
  book.SetActiveCell(50, 9);
  RestoreViewPosition(book, position);
  EXPECT_EQ(book.Row(), 50);
}
