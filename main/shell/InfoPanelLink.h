#pragma once
// What the main window asks of the information panel docked below its pages: the definition of
// the row under the cursor and the list of the history imbalances. The panel itself belongs to
// the dossier windows; the main window reaches it through this interface only.
#include <QString>

namespace zelvane::app {

class IInfoPanel {
public:
  virtual ~IInfoPanel() = default;
  // The row information of the active cell (`workbookWindow`: the current window shows a workbook).
  virtual void SetRatioDefinition(const QString& text, bool workbookWindow) = 0;
  virtual void ShowDefinitions(bool show) = 0;
  virtual bool DefinitionsShown() const = 0;
  // The definitions-wanted box of the definitions pane.
  virtual void SetDefinitionsWanted(bool on) = 0;
  virtual void ShowImbalances(bool show) = 0;
  virtual bool ImbalancesShown() const = 0;
  // The imbalance pane's display option: "when the history is active" (true) or "hidden" (false).
  virtual void SetImbalanceDisplay(bool withHistory) = 0;
  // Rebuilds the imbalance list from the history book; false when it is empty.
  virtual bool RefreshImbalances() = 0;
};

} // namespace zelvane::app
