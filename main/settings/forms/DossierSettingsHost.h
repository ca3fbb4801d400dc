#pragma once
// The dossier settings applied to the main window.
#include "main/shell/workbook/DossierSettings.h"

class QObject;

namespace zelvane::app {

// The host over the main window's actions, the label language and the outputs' report parts.
TDossierSettingsHost MainWindowSettingsHost(QObject& mainWindow);

} // namespace zelvane::app
