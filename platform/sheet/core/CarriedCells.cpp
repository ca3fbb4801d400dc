#include "platform/sheet/core/CarriedCells.h"

#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

namespace zelvane::sheet {

void TCarriedCells::Add(int row, int col, int sourceSheet, int sourceRow, int sourceCol) {
  FCells[Key(row, col)] = TSource{sourceSheet, sourceRow, sourceCol};
}

std::optional<TValue> TCarriedCells::Value(const TSheet& sheet, int row, int col) const {
  if (FCells.empty()) return std::nullopt;
  const auto it = FCells.find(Key(row, col));
  if (it == FCells.end()) return std::nullopt;
  const TCellSlot* own = sheet.Slot(row, col);
  if (own && (own->Kind != TValueKind::Empty || own->Formula >= 0)) return std::nullopt;
  const TSource& s = it->second;
  if (s.Sheet < 1 || s.Sheet > sheet.Book().SheetCount()) return std::nullopt;
  TValue v = sheet.Book().Sheet(s.Sheet).Value(s.Row, s.Col);
  if (v.Kind() == TValueKind::Empty) return std::nullopt;
  return v;
}

} // namespace zelvane::sheet
