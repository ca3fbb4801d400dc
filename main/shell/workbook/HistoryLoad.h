#pragma once
// The end of every import into the history: pristine formulas back where the import left the
// marker, excluded cells cleared, the consolidation parameter and a full recalculation.
#include <QString>
#include <functional>

namespace zelvane::app {

// The pristine content of a history cell from the reset store (sheet "Historique"), by column and
// row code; empty when the store does not give one.
using TPristineLookup = std::function<QString(const QString& columnCode, const QString& rowCode)>;

// On sheet 1 of the history, per history column j = 1..3: consolidated ("Div1030" = 1), the cell
// above each row marked 1 in both the "34000" column and column j is unprotected and set to 0;
// otherwise each row marked 1 in the "35000" column gets 0 in column j.
void ClearExcludedHistoryCells();

// `recalculate` runs the full recalculation; `stopGauge` turns the status gauge back. The gauge and
// the selection-extras suppression are restored also when an error passes on.
void FinishHistoryLoad(const TPristineLookup& pristine, const std::function<void()>& recalculate,
                       const std::function<void()>& stopGauge);

} // namespace zelvane::app
