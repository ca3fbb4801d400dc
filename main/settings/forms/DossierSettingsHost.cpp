/*
 * Builds the dossier settings host over the main window: it checks and fires named actions,
 * switches the dossier language, and selects every report part of the outputs.
 */
#include "main/settings/forms/DossierSettingsHost.h"

#include "main/settings/forms/LabelLanguageHost.h"
#include "main/shell/Outputs.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/DossierSwitches.h"

#include <QAction>

namespace zelvane::app {

TDossierSettingsHost MainWindowSettingsHost(QObject& mainWindow) {
  TDossierSettingsHost host;
  QObject* window = &mainWindow;
  host.CheckAndExecute = [window](const QString& item, bool checked) {
    auto* action = window->findChild<QAction*>(item);
    // An action name missing from the window is traced and skipped.
    if (!action) {
      DebugTrace(QStringLiteral("ApplyDossierSettings: no item %1").arg(item));
      return;
    }
    action->setChecked(checked);
    // The guard raises RecalcGuard while the action fires and restores its earlier value
    // afterwards, even when triggers nest.
    struct TGuard {
      bool Before = RecalcGuard();
      TGuard() { RecalcGuard() = true; }
      ~TGuard() { RecalcGuard() = Before; }
    } guard;
    action->trigger();
  };
  host.SwitchLanguage = SwitchDossierLanguage;
  host.SelectAllReportParts = [] { Outputs().SelectAllReportParts(); };
  return host;
}

} // namespace zelvane::app
