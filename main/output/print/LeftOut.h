#pragma once
// What a reader of an exported table or of the report does without: the period columns that hold
// no figure, the rows whose figures are all zero, the blocks of an unused product, the headings
// left with nothing under them, and the rows that explain the model to its maker. The print does
// not use it: it prints the rows the models' masking shows.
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

// The rows of the models that explain them to their maker: never exported nor reported.
bool IsInstructionRow(const sheet::TBook& book, int row);

// A column of the current valuation sheet that holds its values: right of the labels (column B),
// neither the count of its elements, nor their start marks, nor the choices' checks.
bool IsValuationValueColumn(const sheet::TBook& book, int col);

// Whether the area of the current valuation sheet shows a value beside its labels, below its
// first body row and among the rows and columns not hidden. A sheet of labels alone is left out.
bool ShowsValuationValue(const sheet::TBook& book, const sheet::TArea& area, int bodyRow1);

} // namespace zelvane::print
