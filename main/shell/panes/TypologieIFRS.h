#pragma once
// "Choix des IAS/IFRS": the side window of the IAS/IFRS restatement choices, docked in the first
// pane of the IAS/IFRS side panel when the view is switched on.
#include "main/shell/panes/SidePaneWindow.h"

namespace zelvane::app {

class TTypologieIFRS : public TSidePaneWindow {
  Q_OBJECT
public:
  explicit TTypologieIFRS(QWidget* parent = nullptr);
};

} // namespace zelvane::app
