/*
 * Keeps one view record per sheet, where sheet n uses record n-1; a record whose Row is 0 counts
 * as never stored.
 */
#include "main/shell/document/SheetViewMemory.h"

namespace zelvane::app {

void TSheetViewMemory::Resize(int sheets) {
  FRecords.assign(std::size_t(std::max(sheets, 0)), TSheetView{});
  FLastSheet = 0;
}

std::optional<TSheetView> TSheetViewMemory::ToRestore(int sheet, bool developerMode) const {
  // Nothing is given back outside developer mode, for the sheet last stored, or for a sheet
  // outside 1..record count.
  if (!developerMode || sheet == FLastSheet || sheet < 1 || sheet > int(FRecords.size())) return std::nullopt;
  const TSheetView& record = FRecords[std::size_t(sheet - 1)];
  if (record.Row == 0) return std::nullopt;
  return record;
}

void TSheetViewMemory::Store(int sheet, const TSheetView& view) {
  // The last sheet is taken even when `sheet` has no record, so ToRestore then skips it.
  FLastSheet = sheet;
  // A sheet added after the window was created has no record.
  if (sheet >= 1 && sheet <= int(FRecords.size())) FRecords[std::size_t(sheet - 1)] = view;
}

} // namespace zelvane::app
