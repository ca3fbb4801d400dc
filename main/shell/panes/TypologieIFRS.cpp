/*
 * Builds the IAS/IFRS choices side window under its title and object name.
 */
#include "main/shell/panes/TypologieIFRS.h"

namespace zelvane::app {

TTypologieIFRS::TTypologieIFRS(QWidget* parent) : TSidePaneWindow(QStringLiteral("Choix des IAS/IFRS"), parent) {
  setObjectName(QStringLiteral("TypologieIFRS"));
}

} // namespace zelvane::app
