#pragma once
// The routines that keep the valuation sheets in order: the controls over the cells (drop-down
// lists of "ListesBox", check boxes of "CasesACocher"), row heights and masking of the 22 sheets of
// the sheet table, the lists kept in place over hidden rows, the valuation branch of the go-to tree
// and the view table of the valuation window. They work on the book they are given; the program's
// own entries (valuation window present, options) are in `ValuationTools`.
#include "main/shell/AnalysisTools.h"

#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

// Sizing of the lists being made: 10 on the valuation, 5 while the history's lists are made.
inline constexpr int kValuationSizing = 10, kHistorySizing = 5;
// The object number of the last list made on the history sheet (0 none).
int& HistoryLastList();

// Object rectangles in column and row units: x = c - 1 is the left edge of column c, y = r - 1 the
// top edge of row r; fractions run over the column's width or the row's height.
struct TCellRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
TCellRect ObjectCellRect(const sheet::TBook& book, int id);
// `shownOnly`: placed over the rows and columns shown, as the view lays them out (the check boxes,
// made over sheets with hidden rows and columns); else over every row and column.
void SetObjectCellRect(sheet::TBook& book, int id, const TCellRect& rect, bool shownOnly = false);

// The bottom row of a list made on row `row`: one below plus the sizing, or one below for the row
// coded "9000-1000"; with sizing 5 five rows further, else the first row not hidden from there.
int ListBottom(const sheet::TBook& book, int row, const QString& rowCode, int sizing);

// The drop-down lists of the book's "ListesBox" and the check boxes of its "CasesACocher" (`inset`
// in columns). A line naming an unknown sheet or code is skipped; an object of the same name is
// replaced, so a second run makes no twins. A book without the range makes nothing. The number of
// objects made is returned. Each box is ticked as its cell holds: "TRUE", TRUE or a number other than 0.
int MakeDropDowns(sheet::TBook& book, int sizing);
// A choice whose row holds a recommendation ("TRUE"/"FALSE" in the column coded "11000") gets a second
// box over that cell, linked to it and named as its own with `app::kAdviceBoxSuffix`: it hides the
// text and a click leaves it (and the cell) as it is.
int MakeCheckBoxes(sheet::TBook& book, double inset);
// Ticks each check box linked to a cell of its sheet ("$J$77") as that cell holds now, without
// writing the cell; the number of boxes changed.
int SyncCheckBoxes(sheet::TBook& book);
// Shows on each drop-down list linked to a cell of its sheet the item that cell holds (its number
// from 1; none for another value), without writing the cell; the number of lists changed.
int SyncDropDowns(sheet::TBook& book);

// Sheet objects of the valuation book (inset from service!I4).
void CreateValuationObjects(sheet::TBook& valuation);

// Row heights of the 22 sheets: column 29 empty gives the default height, a number that height in
// twips; other contents and hidden rows are left alone. Records without a sheet are skipped.
void ApplyEvaluationRowHeights(sheet::TBook& valuation);
// Hides the rows of the 22 sheets whose column-31 level is below `threshold`, then repositions the
// lists and shows the lists' items and ticks the boxes as their cells now hold (`SyncDropDowns`,
// `SyncCheckBoxes`). An error on one sheet ends that sheet only.
void ApplyEvaluationRowMasking(sheet::TBook& valuation, int threshold);
// Every list whose own row is visible gets its bottom three visible rows below round(y1) + 5, and
// each list is shown exactly when its own row is.
void RepositionDropDowns(sheet::TBook& valuation);
// One list on the active sheet: when its own row is visible its bottom goes to the row after three
// visible rows below round(y1) + 5; true when its own row is visible.
bool MoveListBottom(sheet::TBook& book, int id);
// The last list made on the history sheet (`HistoryLastList`) follows the masked rows the same way;
// its visibility is left alone. Nothing when none is remembered or it is gone.
void MoveHistoryLastList(sheet::TBook& history);
// The "Evaluation" branch: one title per marked row ("1", "2", "3" in the column coded 27000) of the
// sheets whose row 1000 holds "1" there, hidden rows (from row 2) left out.
void FillValuationTree(sheet::TBook& valuation, std::vector<app::TTreeTitle>& titles);
// The valuation window's views from the range "VuesEvaluation" (sheet, fixed rows, fixed columns,
// last row, last column); rows that are not numbers are skipped. False when the range is missing.
bool FillValuationViewTable(sheet::TBook& valuation);

} // namespace zelvane::analysis
