#pragma once
// What a book holds besides its cells: the style table, the palette, the protection switch and,
// per sheet, the layout, the sheet objects, the page set-up and the cells that show a carried value.
#include "platform/sheet/core/CarriedCells.h"
#include "platform/sheet/core/CellFormat.h"
#include "platform/sheet/core/Palette.h"
#include "platform/sheet/core/PrintSettings.h"
#include "platform/sheet/core/SheetLayout.h"
#include "platform/sheet/core/SheetObjects.h"

#include <QString>
#include <unordered_map>

namespace zelvane::sheet {

class TSheet;
class TWorkbook;

struct TSheetExtras {
  TSheetLayout Layout;
  TSheetObjectList Objects;
  TPrintSettings Print;
  TCarriedCells Carried;
};

class TBookFormat {
public:
  TStyleTable Styles;
  TPalette Palette;
  bool ProtectionEnabled = false;

  // Created on first use.
  TSheetExtras& Sheet(const TSheet& sheet) { return FSheets[&sheet]; }
  const TSheetExtras* FindSheet(const TSheet& sheet) const;
  void RemoveSheet(const TSheet& sheet) { FSheets.erase(&sheet); }

  // A new object identifier, unique in the book.
  int NewObjectId() { return ++FLastObjectId; }
  void NoteObjectId(int id) { if (id > FLastObjectId) FLastObjectId = id; }
  // The sheet that holds an object, or null.
  const TSheet* FindObject(int id, TSheetObject** object);

  void Clear();
  // Lets the book's cells show their number formats through this style table.
  void Attach(TWorkbook& book);

private:
  std::unordered_map<const TSheet*, TSheetExtras> FSheets;
  int FLastObjectId = 0;
};

} // namespace zelvane::sheet
