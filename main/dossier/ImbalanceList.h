#pragma once
// The history's imbalance list: the rows of history sheet 1 that the model marks as critical
// (column 24) or secondary (column 25).
#include <QString>
#include <QStringList>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

class TImbalanceList {
public:
  static constexpr int kCriticalCol = 24, kSecondaryCol = 25;
  enum TKind { Critical = 0, Secondary = 1 };
  struct TItem {
    QString Text; // label, TAB, three values
    int Data = 0; // row in the low 16 bits, kind in the high 16 bits
    int Row() const { return Data & 0xFFFF; }
    int Kind() const { return Data >> 16; }
  };
  // Rows 1 to the last, hidden rows left out; a row marked twice gives two items, critical first.
  static std::vector<TItem> Build(sheet::TBook& history);
  // "#,###" in the regional settings: 0 shows as an empty text.
  static QString FormatValue(double value);
};

} // namespace zelvane::dossier
