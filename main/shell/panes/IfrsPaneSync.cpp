/*
 * Puts one history pane on the rows the model names for the active row of the other pane. Two code
 * columns on sheet 1, chosen by direction, hold on each row the target's top row and the row to
 * select. Selection events are off while the target moves and are restored by a scope guard.
 */
#include "main/shell/panes/IfrsPaneSync.h"

#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"

#include <QScopeGuard>
#include <cmath>
#include <optional>

namespace zelvane::app {

void SyncIfrsPanes(sheet::TBook& history, sheet::view::TBookView& upper, sheet::view::TBookView& lower, bool fromLower) {
  sheet::view::TBookView& source = fromLower ? lower : upper;
  sheet::view::TBookView& target = fromLower ? upper : lower;
  history.SetSheet(1);
  const int topCol = shared::FindCodeColumn(&history, fromLower ? QStringLiteral("75000-2000") : QStringLiteral("75000-1000"));
  const int rowCol = shared::FindCodeColumn(&history, fromLower ? QStringLiteral("75000") : QStringLiteral("74000"));
  if (topCol == 0 || rowCol == 0) return; // a model without the correspondence
  bool& events = ShellFlags().SelectionEvents;
  const bool wereOn = events;
  // With events off, the target's moves are not handled as selection changes; the guard restores
  // the earlier state on every return.
  events = false;
  const auto attach = qScopeGuard([&events, wereOn] { events = wereOn; });
  const int r = source.Row();
  auto rowIn = [&history, r](int col) -> std::optional<int> {
    // An empty cell gives no row; a value such as 12.6 rounds to row 13.
    if (col == 0 || history.Text(1, r, col).isEmpty()) return std::nullopt;
    return int(std::lround(history.Number(1, r, col)));
  };
  const std::optional<int> top = rowIn(topCol);
  if (const std::optional<int> row = rowIn(rowCol)) {
    target.SetShowSelections(sheet::view::smOn);
    // The whole row is selected, from column 1 to the last used column (at least 1).
    target.SetSelection(*row, 1, *row, std::max(1, history.LastCol()));
    // Coming from the lower pane with no top row given, the selected row itself is scrolled to the
    // top.
    if (!top && fromLower) target.SetTopRow(*row);
  }
  if (top) target.SetTopRow(*top);
  if (!fromLower) {
    // From the upper pane with no top row, the target's active cell goes to the same row number,
    // keeping its column.
    if (!top) target.SetActiveCell(r, target.Col());
    target.ShowActiveCell();
  }
}

} // namespace zelvane::app
