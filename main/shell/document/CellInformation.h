#pragma once
// What the program says about a row or a cell of a document window: the row information text built
// from the row's template formula, whether the row has a help topic, and the hint of the cell under
// the mouse (a company's identity on the history's column headings, else the row information when
// the label alone does not say it).
#include <QString>
#include <functional>
#include <optional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// The column holding the row information template for a window kind (0: none).
int RowInformationColumn(int kind);
// The column holding the row help text for a window kind (0: none).
int RowHelpColumn(int kind);

// The row information of `row` on `sheet` of the window's book: the template's "&"-joined parts
// (quoted labels, references into this book or another model book), then one line per "#"-piece.
// Every book read is left on its sheet and active cell.
QString GetRowHintText(sheet::TBook& book, int kind, int sheet, int row);

// Whether the current row has a help topic (the last five characters of its help cell, above 0).
bool HasRowHelp(sheet::TBook& book, int kind, int row);

// The identity lines of history column `index` (1..), or nothing when the company has no name.
std::optional<QString> CompanyIdentityHint(int index);

// The label prefixes the hints strip ("HintFilter" of the parameter book, column 2).
QStringList HintFilterPrefixes();

// Whether the label of a row is shown whole in its cells (the view measures).
using TLabelFits = std::function<bool(int row)>;

// The hint of cell (row, col) of a window of `kind`, or nothing when no hint is given.
std::optional<QString> BuildCellHint(sheet::TBook& book, int kind, int sheet, int row, int col, const TLabelFits& labelFits);

} // namespace zelvane::app
