#pragma once
// Where a document window's main view stood on each sheet of its book (left column, top row and
// active cell), so that developer mode brings the view back there when the user returns to a sheet.
#include <optional>
#include <vector>

namespace zelvane::app {

struct TSheetView {
  int LeftCol = 0, TopRow = 0, Row = 0, Col = 0;
};

class TSheetViewMemory {
public:
  // One empty record per sheet (the records of a book with `sheets` sheets).
  void Resize(int sheets);
  bool Exists() const { return !FRecords.empty(); }
  // In developer mode, the position to bring back when `sheet` is not the sheet of the last
  // selection change and the view was already on it; nothing otherwise.
  std::optional<TSheetView> ToRestore(int sheet, bool developerMode) const;
  // Keeps the position shown on `sheet`, which becomes the last sheet.
  void Store(int sheet, const TSheetView& view);
  int LastSheet() const { return FLastSheet; }

private:
  std::vector<TSheetView> FRecords;
  int FLastSheet = 0;
};

} // namespace zelvane::app
