#pragma once
// The room of a table's row labels when the paper is too narrow for the whole table: the labels give
// the columns of figures what they need, whole or in groups, and wrap in what is left.
#include <QSizeF>

namespace zelvane::sheet {
class TBook;
struct TArea;
}

namespace zelvane::print {

class TWrappedLabels;

// The label column (the area's first) of a table wider than `paper` (printable twips) at the
// smallest printed size narrowed through `wrapped`: to leave room for all its columns of figures,
// or for half of them, where the labels then keep one line; else for the fewest groups of columns
// that leave a few words to a line. True when the table prints whole beside its labels, false when
// it is cut into groups of columns (the labels repeat beside each).
bool MakeLabelRoom(sheet::TBook& book, TWrappedLabels& wrapped, const sheet::TArea& area, int titleRow1, int titleRow2, QSizeF paper);

} // namespace zelvane::print
