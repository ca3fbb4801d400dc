#pragma once
// Blanked cells (the hidden-cells tool keeps them): one record per cell, and the colours they get
// back.
#include <QList>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

struct TBlankCell {
  qint32 Kind = 0; // document-window kind
  qint32 Sheet = 0;
  qint32 Row = 0;
  qint32 Col = 0;
  bool operator==(const TBlankCell&) const = default;
};
using TBlankCellColl = std::vector<TBlankCell>;

// Each cell's font colour back: a locked cell takes the colour of column 2 of its row, an input
// cell colour 7 of the style colours (left as it is without them). `bookOfKind` gives the book of
// a window kind (none: the record is skipped).
void RestoreBlankCellColors(const TBlankCellColl& cells, const std::function<sheet::TBook*(int kind)>& bookOfKind,
                            const QList<unsigned>& styleColours);
// The same on the dossier's document windows and the current style colours.
void RestoreBlankCellColors(const TBlankCellColl& cells);

} // namespace zelvane::app
