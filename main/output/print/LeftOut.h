#pragma once
// What a reader of a printed or exported table does without: the period columns that hold no
// figure, the rows whose figures are all zero, the blocks of an unused product, the headings left
// with nothing under them, and the rows that explain the model to its maker.
#include <QString>

#include <vector>

namespace zelvane::sheet {
class TBook;
struct TArea;
} // namespace zelvane::sheet

namespace zelvane::print {

struct TLeftOut {
  std::vector<int> Rows, Columns;
  // Among the rows, those that speak to the model's maker (its settings left as they come): an
  // export leaves their cells empty too.
  std::vector<int> Unwritten;
};

// The tables of one book: the kind of its document window (shared::TChildKind), the areas of its
// current sheet and the first row of their body (the rows above are their headings).
struct TTable {
  int Kind = 0;
  std::vector<sheet::TArea> Areas;
  int BodyRow1 = 1;
};

// Rows and columns of the current sheet to leave out, among those not hidden yet.
TLeftOut LeftOutOf(const sheet::TBook& book, const TTable& table);

// The rows of the models that explain them to their maker: never printed nor exported.
bool IsInstructionRow(const sheet::TBook& book, int row);

// A column of the current valuation sheet that holds its values: right of the labels (column B),
// neither the count of its elements, nor their start marks, nor the choices' checks.
bool IsValuationValueColumn(const sheet::TBook& book, int col);

// Whether the area of the current valuation sheet shows a value beside its labels, below its
// first body row and among the rows and columns not hidden. A sheet of labels alone is left out.
bool ShowsValuationValue(const sheet::TBook& book, const sheet::TArea& area, int bodyRow1);

// Whether the book's current valuation sheet shows no value beside its labels once what
// `LeftOutOf` leaves out of the table is hidden; the book is left as it was.
bool ValuationLabelsOnly(sheet::TBook& book, const TTable& table);

// Rows and columns of the book's current sheet hidden for an output and shown again after it, on
// that sheet whichever sheet is current then.
class THiddenCells {
public:
  explicit THiddenCells(sheet::TBook& book);
  THiddenCells(const THiddenCells&) = delete;
  THiddenCells& operator=(const THiddenCells&) = delete;
  ~THiddenCells();
  // Hides the row or column unless it is hidden already.
  void Hide(int row);
  void HideColumn(int col);
  // Hides what `LeftOutOf` leaves out of the table.
  void LeaveOut(const TTable& table);

private:
  sheet::TBook& FBook;
  int FSheet;
  std::vector<int> FRows, FCols;
};

} // namespace zelvane::print
