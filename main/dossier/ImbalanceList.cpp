#include "main/dossier/ImbalanceList.h"

#include "platform/sheet/api/Book.h"
#include "platform/text/NumberText.h"

#include <exception>

namespace zelvane::dossier {

QString TImbalanceList::FormatValue(double value) { return text::FormatFloat(QStringLiteral("#,###"), value); }

std::vector<TImbalanceList::TItem> TImbalanceList::Build(sheet::TBook& history) {
  std::vector<TItem> items;
  if (history.NumSheets() < 1) return items;
  const int keep = history.Sheet();
  history.SetSheet(1);
  const int last = history.LastRow();
  for (int r = 1; r <= last && r <= 0xFFFF; ++r) {
    if (history.RowHidden(r)) continue;
    for (const auto [col, kind] : {std::pair{kCriticalCol, Critical}, std::pair{kSecondaryCol, Secondary}}) {
      try {
        const QString label = history.Text(1, r, 1);
        if (history.Number(1, r, col) != 1 || label.isEmpty()) continue;
        QString text = label;
        for (int c = 3; c <= 5; ++c) text += QLatin1Char('\t') + FormatValue(history.Number(1, r, c));
        items.push_back({text, r | (int(kind) << 16)});
      } catch (const std::exception&) {
        // an item that cannot be built is left out
      }
    }
  }
  history.SetSheet(keep);
  return items;
}

} // namespace zelvane::dossier
