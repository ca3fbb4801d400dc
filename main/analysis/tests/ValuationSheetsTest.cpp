/*
 * Tests the valuation sheet helpers on a small in-memory book built by the fixture. They cover
 * list bottoms, drop-downs and check boxes made from the "ListesBox" and "CasesACocher" ranges on
 * "service", and row masking and heights read from columns 31 and 29. They also cover the title
 * tree built from the marks in column 27 and the view table read from "VuesEvaluation". The
 * fixture also fills the shared EvaluationSheetTable with records for sheets 1 and 2 and empties
 * it in TearDown, because the helpers read that global table.
 */
#include "main/analysis/ValuationSheets.h"

#include "main/shell/document/ValuationViews.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/sheet/api/Book.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvane::analysis {
namespace {

// A small valuation book: sheets "Val1" and "Val2" coded in column 40 (rows) and row 60 (columns
// code = 1000 × column), and "service" with the object tables.
class ValuationSheets : public ::testing::Test {
protected:
  void SetUp() override {
    FBook.SetTableName(QStringLiteral("/tmp/eval.ztw"));
    // Adds two sheets after the first, so the book has three: Val1, Val2 and service.
    FBook.InsertSheets(2, 2);
    FBook.SetSheetName(1, QStringLiteral("Val1"));
    FBook.SetSheetName(2, QStringLiteral("Val2"));
    FBook.SetSheetName(3, QStringLiteral("service"));
    for (int s = 1; s <= 2; ++s) {
      // Row r is coded r × 1000 in column 40, and column c is coded c × 1000 in row 60, so code
      // 4000 names row 4 or column D.
      for (int r = 1; r < 60; ++r) FBook.SetText(s, r, 40, QString::number(r * 1000));
      for (int c = 1; c < 40; ++c) FBook.SetText(s, 60, c, QString::number(c * 1000));
    }
    // Row 10 carries a compound code, used by the list bottom and drop-down tests.
    FBook.SetText(1, 10, 40, QStringLiteral("9000-1000"));
    app::EvaluationSheetTable().fill({});
    app::EvaluationSheetTable()[0] = {1, 1, 0, 50, 30};
    // Both records are the same except for their sheet number.
    app::EvaluationSheetTable()[1] = {2, 1, 0, 50, 30};
  }
  void TearDown() override { app::EvaluationSheetTable().fill({}); }
  // One line of "ListesBox" on row `row` of "service".
  void ListLine(int row, const QStringList& cells) {
    // Cells start in column B, the first column of the named ranges.
    for (int i = 0; i < cells.size(); ++i) FBook.SetText(3, row, 2 + i, cells[i]);
  }
  int Round(double v) const { return int(std::lround(v)); }
  sheet::TBook FBook;
};

TEST_F(ValuationSheets, ListBottoms) {
  FBook.SetSheet(1);
  FBook.SetRowHidden(11, 12, true);
  // Rows 11 and 12 are hidden, so the bottom for row 10 lands on 13. Row 5 gives 15.
  EXPECT_EQ(ListBottom(FBook, 10, QStringLiteral("9000-1000"), kValuationSizing), 13); // one below, past hidden rows
  EXPECT_EQ(ListBottom(FBook, 5, QStringLiteral("5000"), kValuationSizing), 15);
  // History sizing gives other bottoms: 16 for row 10, but still 15 for row 5.
  EXPECT_EQ(ListBottom(FBook, 10, QStringLiteral("9000-1000"), kHistorySizing), 16);
  EXPECT_EQ(ListBottom(FBook, 5, QStringLiteral("5000"), kHistorySizing), 15);
}

TEST_F(ValuationSheets, DropDownsMadeOnceSkippingUnknownLinesAndRepositioned) {
  ListLine(41, {"Val1", "9000-1000", "4000", "5000", "44000", "26000", "4000"});
  // This line names a sheet that does not exist, so it is skipped.
  ListLine(42, {"Nulle part", "9000-1000", "4000", "5000", "44000", "26000", "4000"});
  // Code 999999 matches no row, so this line is skipped too; only the Val1 and Val2 row 20000
  // lines make lists.
  ListLine(43, {"Val2", "999999", "4000", "5000", "44000", "26000", "4000"});
  ListLine(44, {"Val2", "20000", "2000", "3000", "44000", "26000", "2000"});
  // Column 26 of the list's row holds the source range; each sheet carries its own.
  FBook.SetText(1, 44, 26, QStringLiteral("service!$B$44:$B$45"));
  FBook.SetText(2, 44, 26, QStringLiteral("service!$B$46:$B$47"));
  FBook.DefineName(QStringLiteral("ListesBox"), QStringLiteral("service!$B$41:$H$44"));
  EXPECT_EQ(MakeDropDowns(FBook, kValuationSizing), 2);
  // A second call still counts 2 and makes no twin objects.
  EXPECT_EQ(MakeDropDowns(FBook, kValuationSizing), 2);
  const int first = FBook.ObjIdByName(1, QStringLiteral("eval9000-1000"));
  ASSERT_NE(first, 0);
  EXPECT_EQ(FBook.ObjNext(first), 0); // no twin
  // Column code 4000 and row code 10 give the linked cell $D$10.
  EXPECT_EQ(FBook.ObjLinkedCell(first), QStringLiteral("$D$10"));
  EXPECT_EQ(FBook.ObjListSource(first), QStringLiteral("service!$B$44:$B$45"));
  TCellRect r = ObjectCellRect(FBook, first);
  EXPECT_EQ(Round(r.X1), 3);
  EXPECT_EQ(Round(r.Y1), 9);
  EXPECT_EQ(Round(r.X2), 5);
  EXPECT_EQ(Round(r.Y2), 11);
  const int second = FBook.ObjIdByName(2, QStringLiteral("eval20000"));
  ASSERT_NE(second, 0);

  // No hidden rows: bottom at round(y1) + 8; hidden rows below push it down; a hidden own row hides
  // the list.
  RepositionDropDowns(FBook);
  // With no hidden rows, the bottom is round(9) + 8 = 17.
  EXPECT_EQ(Round(ObjectCellRect(FBook, first).Y2), 17);
  FBook.SetSheet(1);
  FBook.SetRowHidden(15, 16, true);
  RepositionDropDowns(FBook);
  // Rows 15 and 16 are hidden, which pushes the bottom two rows down to 19.
  EXPECT_EQ(Round(ObjectCellRect(FBook, first).Y2), 19);
  EXPECT_TRUE(FBook.ObjVisible(first));
  FBook.SetSheet(2);
  // Hides the second list's own row 20.
  FBook.SetRowHidden(20, 20, true);
  RepositionDropDowns(FBook);
  EXPECT_FALSE(FBook.ObjVisible(second));
}

TEST_F(ValuationSheets, CheckBoxesTakeTheInset) {
  for (int i = 0; i < 4; ++i) FBook.SetText(3, 48, 2 + i, QStringList{"Val1", "7000", "3000", "10000"}[i]);
  // The second check box line has an unknown code and makes no object.
  FBook.SetText(3, 49, 2, QStringLiteral("Val1"));
  FBook.SetText(3, 49, 3, QStringLiteral("inconnu"));
  FBook.DefineName(QStringLiteral("CasesACocher"), QStringLiteral("service!$B$48:$E$49"));
  // The inset is read from row 4, column 9 of "service".
  FBook.SetNumber(3, 4, 9, 0.25);
  CreateValuationObjects(FBook);
  CreateValuationObjects(FBook);
  const int box = FBook.ObjIdByName(1, QStringLiteral("eval1-7000"));
  ASSERT_NE(box, 0);
  EXPECT_EQ(FBook.ObjNext(box), 0);
  // Row code 7000 and column code 10000 give $J$7.
  EXPECT_EQ(FBook.ObjLinkedCell(box), QStringLiteral("$J$7"));
  const TCellRect r = ObjectCellRect(FBook, box);
  // An inset of 0.25 narrows the box by 0.25 on each side of the column span 2..3, giving
  // 2.25..2.75. The rows give 6.1..6.9.
  EXPECT_NEAR(r.X1, 2.25, 0.01);
  EXPECT_NEAR(r.X2, 2.75, 0.01);
  EXPECT_NEAR(r.Y1, 6.1, 0.01);
  EXPECT_NEAR(r.Y2, 6.9, 0.01);
  FBook.SetNumber(3, 4, 9, 1); // the models' inset: the box over its whole column
  CreateValuationObjects(FBook);
  const TCellRect whole = ObjectCellRect(FBook, FBook.ObjIdByName(1, QStringLiteral("eval1-7000")));
  EXPECT_NEAR(whole.X1, 2, 0.01);
  EXPECT_NEAR(whole.X2, 3, 0.01);
}

TEST_F(ValuationSheets, MaskingAndHeights) {
  // Masking levels in column 31: row 3 at -1 and row 4 at 0 on sheet 1, row 6 at -2 on sheet 2.
  FBook.SetNumber(1, 3, 31, -1);
  FBook.SetNumber(1, 4, 31, 0);
  FBook.SetRowHidden(4, 5, true); // 5 has no level: kept hidden
  FBook.SetNumber(2, 6, 31, -2);
  app::EvaluationSheetTable()[2] = {}; // a record whose sheet was not found: skipped
  // At level 0, rows marked -1 and -2 are hidden and row 4, marked 0, is shown. Row 5, hidden but
  // with no level, keeps its state.
  ApplyEvaluationRowMasking(FBook, 0);
  FBook.SetSheet(1);
  EXPECT_TRUE(FBook.RowHidden(3));
  EXPECT_FALSE(FBook.RowHidden(4));
  EXPECT_TRUE(FBook.RowHidden(5));
  FBook.SetSheet(2);
  EXPECT_TRUE(FBook.RowHidden(6));
  ApplyEvaluationRowMasking(FBook, -3); // masking inhibited in developer mode
  // Level -3 leaves no row hidden by masking; row 6 shows again.
  EXPECT_FALSE(FBook.RowHidden(6));

  FBook.SetSheet(1);
  FBook.SetRowHeight(7, 8, 600);
  // Heights come from column 29: 450.4 becomes 450.
  FBook.SetNumber(1, 9, 29, 450.4);
  FBook.SetText(1, 8, 29, QStringLiteral("haut"));
  ApplyEvaluationRowHeights(FBook);
  FBook.SetSheet(1);
  // Row 7 has no height value and goes back to the default. Row 8's text "haut" leaves its 600 in
  // place.
  EXPECT_EQ(FBook.RowHeight(7), FBook.DefaultRowHeight());
  EXPECT_EQ(FBook.RowHeight(8), 600);
  EXPECT_EQ(FBook.RowHeight(9), 450);
}

TEST_F(ValuationSheets, TreeFromMarkedSheetsOnly) {
  // Column 27 holds each title's level.
  const int mark = 27;
  FBook.SetText(1, 1, mark, QStringLiteral("1"));
  FBook.SetText(1, 1, 2, QStringLiteral("Méthode A"));
  FBook.SetText(1, 3, mark, QStringLiteral("2"));
  FBook.SetText(1, 3, 2, QStringLiteral("Détail"));
  FBook.SetText(1, 4, mark, QStringLiteral("3"));
  FBook.SetText(1, 4, 2, QStringLiteral("Sous-détail"));
  FBook.SetText(1, 5, mark, QStringLiteral("3"));
  FBook.SetSheet(1);
  // Row 5 is marked but hidden, so it stays out of the tree.
  FBook.SetRowHidden(5, 5, true);
  FBook.SetText(2, 2, mark, QStringLiteral("1")); // sheet 2 carries no "1" in row 1000
  FBook.SetText(2, 2, 2, QStringLiteral("Absente"));
  std::vector<app::TTreeTitle> titles;
  FillValuationTree(FBook, titles);
  QStringList shape;
  for (const app::TTreeTitle& t : titles) shape << QStringLiteral("%1:%2@%3.%4").arg(t.Level).arg(t.Text).arg(t.Sheet).arg(t.Row);
  // A level 0 root "Evaluation" is placed at sheet 1, row 1, ahead of the marked titles.
  EXPECT_EQ(shape, (QStringList{"0:Evaluation@1.1", "1:Méthode A@1.1", "2:Détail@1.3", "3:Sous-détail@1.4"}));
  EXPECT_EQ(titles[1].Type, 4);
}

TEST_F(ValuationSheets, ViewTableFromItsRange) {
  // Without the "VuesEvaluation" range the table cannot be filled.
  EXPECT_FALSE(FillValuationViewTable(FBook));
  // Of these four rows only those starting with "1" and "2" are kept: the test expects two
  // records.
  const QStringList rows[] = {{"1", "1", "2", "45", "11"}, {"x", "1", "2", "45", "11"}, {"9", "1", "2", "45", "11"}, {"2", "1", "2", "30", "8"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) FBook.SetText(3, 2 + r, 4 + c, rows[r][c]);
  FBook.DefineName(QStringLiteral("VuesEvaluation"), QStringLiteral("service!$D$2:$H$5"));
  EXPECT_TRUE(FillValuationViewTable(FBook));
  ASSERT_EQ(app::ValuationViewTable().size(), 2u);
  EXPECT_EQ(app::ValuationViewList()[1].Sheet, 2);
  // The end of the first record is built from its fourth cell, 45, giving "k45".
  EXPECT_EQ(app::ValuationViewRecord(app::ValuationViewTable()[0]).End, QStringLiteral("k45"));
}

} // namespace
} // namespace zelvane::analysis
