#pragma once
// What a reader of the report does without: the rows that explain the model to its maker and the
// valuation sheets without a value. The print does not use it: it prints the rows the models'
// masking shows.
#include <QString>

#include <vector>

namespace zelvane::sheet {
class TBook;
struct TArea;
} // namespace zelvane::sheet

namespace zelvane::print {

// The rows of the models that explain them to their maker: never reported.
bool IsInstructionRow(const sheet::TBook& book, int row);

// A column of the current valuation sheet that holds its values: right of the labels (column B),
// neither the count of its elements, nor their start marks, nor the choices' checks.
bool IsValuationValueColumn(const sheet::TBook& book, int col);

// Whether the area of the current valuation sheet shows a value beside its labels, below its
// first body row and among the rows and columns not hidden. A sheet of labels alone is left out.
bool ShowsValuationValue(const sheet::TBook& book, const sheet::TArea& area, int bodyRow1);

} // namespace zelvane::print
