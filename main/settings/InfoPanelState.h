#pragma once
// The information panel at the bottom of the main window: which of its two panes show, and the
// height it takes (0 with both hidden, the last height when one comes back).
#include <QString>

namespace zelvane::settings {

class TInfoPanelState {
public:
  explicit TInfoPanelState(int height = 120) : FLastHeight(height), FHeight(0) {}

  bool DefinitionsWanted = true;  // cbActive
  bool AnyTime = false;           // rbAnyTime; else only when there is a definition

  // Ratio definition under the cursor; `workbookWindow`: the current window shows a workbook.
  void SetRatioDefinition(const QString& text, bool workbookWindow);
  void ShowImbalances(bool show);
  void ShowDefinitions(bool show);
  // The "X" button: imbalances hidden, definitions unwanted.
  void Close();
  // The user dragged the panel to `height`.
  void Resized(int height);

  const QString& Definition() const { return FDefinition; }
  bool ImbalancesShown() const { return FImbalances; }
  bool DefinitionsShown() const { return FDefinitions; }
  bool Visible() const { return FImbalances || FDefinitions; }
  int Height() const { return FHeight; }  // the splitter shows when it is not 0

private:
  void Layout();
  QString FDefinition;
  bool FImbalances = false, FDefinitions = false;
  int FLastHeight, FHeight;
};

} // namespace zelvane::settings
