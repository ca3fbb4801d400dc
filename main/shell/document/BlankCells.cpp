/*
 * Applies the blank-cell list to books by changing one font colour per cell.
 * RestoreBlankCellColors undoes the blanking; ReblankCells sets each font to the cell's shown
 * fill. The overloads without a book look-up take the books from the dossier's child windows,
 * indexed by kind.
 */
#include "main/shell/document/BlankCells.h"

#include "main/shell/workbook/DossierServices.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"

namespace zelvane::app {

void RestoreBlankCellColors(const TBlankCellColl& cells, const std::function<sheet::TBook*(int kind)>& bookOfKind,
                            const QList<unsigned>& styleColours) {
  for (const TBlankCell& c : cells) {
    sheet::TBook* book = bookOfKind ? bookOfKind(c.Kind) : nullptr;
    // Invalid records are skipped, not removed from the list.
    if (!book || c.Sheet < 1 || c.Sheet > book->NumSheets() || c.Row < 1 || c.Col < 1) continue;
    sheet::TCellFormat format = book->CellFormat(c.Sheet, c.Row, c.Col);
    // A locked cell copies the font colour of column 2 of its row. An unlocked cell needs at least
    // 8 style colours to take entry 7; otherwise it is left unchanged.
    if (format.Locked)
      format.Font.Color = book->CellFormat(c.Sheet, c.Row, 2).Font.Color;
    else if (styleColours.size() > 7)
      format.Font.Color = styleColours[7];
    else
      continue;
    book->SetCellFormat(c.Sheet, sheet::TArea{c.Row, c.Col, c.Row, c.Col}, format);
  }
}

namespace {
sheet::TBook* WindowBook(int kind) {
  // The kind is used directly as an index into the child-form list; an index out of range or a
  // null window gives no book.
  if (kind < 0 || kind >= int(ChildForms().size())) return nullptr;
  const TMDIChildForm* window = ChildForms()[size_t(kind)];
  return window ? window->Book() : nullptr;
}
} // namespace

void RestoreBlankCellColors(const TBlankCellColl& cells) {
  RestoreBlankCellColors(cells, &WindowBook, DossierServices().StyleColours());
}

void ReblankCells(const TBlankCellColl& cells, const std::function<sheet::TBook*(int kind)>& bookOfKind) {
  for (const TBlankCell& c : cells) {
    sheet::TBook* book = bookOfKind ? bookOfKind(c.Kind) : nullptr;
    if (!book || c.Sheet < 1 || c.Sheet > book->NumSheets() || c.Row < 1 || c.Col < 1) continue;
    sheet::TCellFormat format = book->CellFormat(c.Sheet, c.Row, c.Col);
    // ShownFillColour gives white when there is no pattern or the colour is automatic, so the text
    // of such a cell turns white.
    format.Font.Color = ShownFillColour(*book, c.Sheet, c.Row, c.Col);
    book->SetCellFormat(c.Sheet, sheet::TArea{c.Row, c.Col, c.Row, c.Col}, format);
  }
}

void ReblankCells() { ReblankCells(BlankCells(), &WindowBook); }

} // namespace zelvane::app
