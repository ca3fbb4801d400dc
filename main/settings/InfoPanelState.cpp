/*
 * Every setter changes a pane flag and then calls Layout, which turns the flags into the panel's
 * height.
 */
#include "main/settings/InfoPanelState.h"

namespace zelvane::settings {

void TInfoPanelState::Layout() {
  // A nonzero height is remembered first: after a drag to 200, hiding both panes gives 0 and
  // showing one again gives 200.
  if (FHeight != 0) FLastHeight = FHeight;
  FHeight = Visible() ? FLastHeight : 0;
}

void TInfoPanelState::SetRatioDefinition(const QString& text, bool workbookWindow) {
  FDefinition = text;
  FDefinitions = DefinitionsWanted && workbookWindow && (AnyTime || !text.isEmpty());
  Layout();
}

void TInfoPanelState::ShowImbalances(bool show) {
  FImbalances = show;
  Layout();
}

void TInfoPanelState::ShowDefinitions(bool show) {
  FDefinitions = show;
  Layout();
}

void TInfoPanelState::Close() {
  FImbalances = false;
  DefinitionsWanted = false;
  FDefinitions = false;
  Layout();
}

void TInfoPanelState::Resized(int height) {
  if (Visible() && height > 0) FHeight = height;
  Layout();
}

} // namespace zelvane::settings
