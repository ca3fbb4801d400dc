#pragma once
// The data check of the history: entry cells holding a text where a number is expected, an empty
// text from a formula, or an error value. Reads the cells directly over the sheet's used area.
#include <QString>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

struct TDataProblem {
  QString Label;   // column 1 of the row
  QString Problem; // the message
  int Kind = 0, Row = 0, Col = 0;
};

// Bottom-right first, rows down to 20, columns down to 3; locked cells, hidden rows and rows
// without a label are skipped. The book's sheet is left as it was.
std::vector<TDataProblem> ScanDataProblems(sheet::TBook& book, int sheet, int kind);

} // namespace zelvane::analysis
