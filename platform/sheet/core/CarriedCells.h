#pragma once
// Cells that, while empty, show the value of another cell of their book: an input left empty whose
// figure the book carries from elsewhere. Kept while the book is open; never written to a file.
#include "platform/sheet/core/Value.h"

#include <optional>
#include <unordered_map>

namespace zelvane::sheet {

class TSheet;

class TCarriedCells {
public:
  // While (row, col) of its sheet is empty, it shows cell (sourceRow, sourceCol) of sheet
  // SourceSheet (1-based, in the same book).
  void Add(int row, int col, int sourceSheet, int sourceRow, int sourceCol);
  void Clear() { FCells.clear(); }
  bool Empty() const { return FCells.empty(); }
  int Count() const { return int(FCells.size()); }
  // Whether (row, col) is linked to a source, whatever it holds now.
  bool Linked(int row, int col) const { return FCells.count(Key(row, col)) > 0; }
  // The value (row, col) of Sheet shows: the source's, when the cell holds neither value nor formula
  // and the source is not empty; none otherwise.
  std::optional<TValue> Value(const TSheet& sheet, int row, int col) const;

private:
  struct TSource {
    int Sheet, Row, Col;
  };
  static unsigned long long Key(int row, int col) { return (unsigned long long)unsigned(row) << 32 | unsigned(col); }
  std::unordered_map<unsigned long long, TSource> FCells;
};

} // namespace zelvane::sheet
