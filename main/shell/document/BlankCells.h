#pragma once
// Blanked cells (the hidden-cells tool keeps them): one record per cell, and the colours they get
// back.
#include "main/shell/document/BlankCellList.h"

#include <QList>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

using dossier::TBlankCell;
using dossier::TBlankCellColl;
using dossier::BlankCells;

// Each cell's font colour back: a locked cell takes the colour of column 2 of its row, an input
// cell colour 7 of the style colours (left as it is without them). `bookOfKind` gives the book of
// a window kind (none: the record is skipped).
void RestoreBlankCellColors(const TBlankCellColl& cells, const std::function<sheet::TBook*(int kind)>& bookOfKind,
                            const QList<unsigned>& styleColours);
// The same on the dossier's document windows and the current style colours.
void RestoreBlankCellColors(const TBlankCellColl& cells);
// Blanks again the listed cells of the dossier (after a load and its styles): each cell's text takes
// the colour of its background. A record outside its book is skipped.
void ReblankCells(const TBlankCellColl& cells, const std::function<sheet::TBook*(int kind)>& bookOfKind);
void ReblankCells();

} // namespace zelvane::app
