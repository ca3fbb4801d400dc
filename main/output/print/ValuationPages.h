#pragma once
// The valuation elements of the print list: one per flagged row (column AA) of each valuation sheet.
#include <QString>

#include <utility>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

// (sheet, caption) of every row 1 to the last used row of each sheet of the valuation table whose
// cell in column AA is "1" and that is not hidden (row 1 even when hidden). Leaves the book on the
// last record's sheet. Builds the table first when it is empty.
std::vector<std::pair<int, QString>> ValuationElementRows(sheet::TBook& book);

} // namespace zelvane::print
