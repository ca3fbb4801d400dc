#pragma once
// What the workbook designer changes in a book: cell formats of the selection (number, font,
// alignment, borders, fill, protection), sheets, row heights and column widths, page set-up.
//
// In designer mode everything may be changed: the book's protection is lifted while the mode is on
// and put back when it goes off (or the designer ends). Outside designer mode the protection holds:
// with it on, formats of locked cells, protection flags, sheets, row heights and column widths
// cannot be changed (ESheetError whose message contains "protected" or "locked"); the page set-up
// stays open to change.
#include "platform/sheet/api/Book.h"

namespace zelvane::sheet {

// The parts of a cell format a change applies.
enum TFormatPart : int {
  fpNumber = 1, fpFont = 2, fpAlignment = 4, fpBorders = 8, fpFill = 16, fpProtection = 32,
  fpAll = 63,
};

struct TFormatChange {
  TCellFormat Format; // the values of the parts applied
  int Parts = 0;      // TFormatPart flags
};

class TBookDesigner {
public:
  explicit TBookDesigner(TBook& book);
  ~TBookDesigner();
  TBookDesigner(const TBookDesigner&) = delete;
  TBookDesigner& operator=(const TBookDesigner&) = delete;

  TBook& Book() const { return *FBook; }
  bool DesignerMode() const { return FDesignerMode; }
  void SetDesignerMode(bool on);

  // Applies the parts of Change to every cell of the selection.
  void ApplyFormat(const TFormatChange& change);
  // A new sheet before At (NumSheets() + 1 appends); it becomes the current sheet.
  void InsertSheet(int at, const QString& name);
  void RenameSheet(int sheet, const QString& name);
  // The last sheet of a book is never deleted.
  void DeleteSheet(int sheet);
  // Rows or columns of the selection (current sheet); twips, -1 for the default row height.
  void SetSelectionRowHeight(int twips);
  void SetSelectionColWidth(int twips);
  // The page set-up of the current sheet; the print area and titles as SetPrintArea reads them.
  void SetPageSetup(const TPrintSettings& settings);

private:
  // Throws when the protection holds and the change is one it forbids.
  void CheckUnprotected(const QString& what) const;
  bool Protected() const { return !FDesignerMode && FBook->EnableProtection(); }

  TBook* FBook;
  bool FDesignerMode = false;
  bool FSavedProtection = false;
};

} // namespace zelvane::sheet
