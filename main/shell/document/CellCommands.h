#pragma once
// The commands that act on the cells of a document window's book: copy and paste with respect for
// protected cells, blanked cells (text painted in the background colour, kept in a list with the
// dossier), hiding every input or calculated cell, the row heights the model prescribes and the
// font of the input cells.
#include "main/shell/document/BlankCells.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zelvane::sheet {
class TBook;
struct TFont;
} // namespace zelvane::sheet

namespace zelvane::app {

// What a change or a paste refused over a protected cell says, in the interface's language.
QString ProtectedCellMessage();
QString ProtectedPasteMessage();

// Copies the book's selection; the copied range's "locked" state, for the next paste.
bool CopyCells(sheet::TBook& book);

// Whether a command may change the selection (developer mode and the parameter window always may);
// says why not with the protected-cell box.
bool SelectionEditable(sheet::TBook& book, int kind);

enum class TPasteResult { Refused, Nothing, Pasted, PastedSpecial };
// Pastes onto the book's selection: values only when the copied range was locked (outside the
// maker's site), a box when the target is protected; the selected cells keep their formats.
TPasteResult PasteCells(sheet::TBook& book, int kind, bool copiedLocked);

// --- blank cells
// The blanked cells of the dossier: `BlankCells()` (main/shell/document/BlankCells.h).
// The colours of the text and of the background of a cell as shown (automatic ones resolved).
std::uint32_t ShownFontColour(const sheet::TBook& book, int sheet, int row, int col);
std::uint32_t ShownFillColour(const sheet::TBook& book, int sheet, int row, int col);
// The title-codes range of a window kind ("" for none).
QString TitleCodesRange(int kind);
// Blanks or shows again the active cell of the book of a window of `kind`.
void ToggleBlankCell(sheet::TBook& book, int kind);
// Toggles every non-empty cell of the kind's data area whose locked flag equals `calculated`.
// Protection stays off (the next view set-up puts it back).
void HideCells(sheet::TBook& book, int kind, bool calculated);

// --- row heights: the column coded `code` of `sheet` gives each visible row's height (twips;
// empty: the default height, or taller when the row's fonts need it; a text leaves the row alone).
void ApplyRowHeights(sheet::TBook& book, int sheet, const QString& code);
// The four books' row heights, each when its book is loaded.
void ApplyAllRowHeights();
// Row `row` of the book's current sheet: the default height, or taller when its fonts need it.
int RowHeightForFonts(const sheet::TBook& book, int row);
void FitRowToItsFonts(sheet::TBook& book, int row);

// --- the font of every unlocked cell of the input areas (the used part of each area's sheet);
// returns the number of cells restyled.
int StyleInputCells(const sheet::TFont& font);

} // namespace zelvane::app
