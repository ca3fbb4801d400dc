#include "main/analysis/forms/AnalysisToolsInstall.h"

#include "main/analysis/DocumentFitting.h"
#include "main/analysis/forms/ChoixScenarioDlg.h"
#include "main/analysis/forms/CopieScenarioDlg.h"
#include "main/analysis/forms/HistoDecal.h"
#include "main/analysis/forms/ParametresTresorerieDlg.h"
#include "main/analysis/forms/Proportionnaliser.h"
#include "main/analysis/forms/ReagencementScenariosDlg.h"
#include "main/analysis/forms/SaisonnaliteDlg.h"
#include "main/analysis/forms/SensibiliteForm.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zelvane::analysis::forms {

namespace {

// The menu and bar items the tools answer, each with what it runs.
using TRoute = std::pair<QString, std::function<void()>>;

QWidget* MainWidget() { return app::MainWindow() ? app::MainWindow()->Widget() : nullptr; }

// The treasury parameters; OK marks the dossier modified and, from the menu, recalculates.
void TreasuryParameters(bool displayPage) {
  TParametresTresorerieDlg dialog(MainWidget());
  if (displayPage) dialog.ShowDisplayPage();
  if (dialog.exec() != QDialog::Accepted) return;
  app::Zelvane().SetModified(true);
  if (!displayPage && app::MainWindow()) app::MainWindow()->Recalculate();
}

// The scenario choice; OK marks the dossier modified and closes the progress window.
void ChooseScenario() {
  TChoixScenarioDlg dialog(MainWidget());
  if (dialog.exec() != QDialog::Accepted) return;
  app::Zelvane().SetModified(true);
  if (app::InfoDlg() && app::InfoDlg()->isVisible()) app::InfoDlg()->Finished();
}

// A modal dialog whose OK marks the dossier modified.
template <typename TDialog>
void RunMarking() {
  TDialog dialog(MainWidget());
  if (dialog.exec() == QDialog::Accepted) app::Zelvane().SetModified(true);
}

std::vector<TRoute> Routes() {
  return {
      {QStringLiteral("MenuParametres"), [] { TreasuryParameters(false); }},
      {QStringLiteral("acAffichageTresorerie"), [] { TreasuryParameters(true); }},
      {QStringLiteral("MenuChoixScenario"), ChooseScenario},
      {QStringLiteral("MenuCopierScenario"), RunMarking<TCopieScenarioDlg>},
      {QStringLiteral("MenuReagencement"), RunMarking<TReagencementScenariosDlg>},
      {QStringLiteral("MenuSaisonnalite"), [] { TSaisonnaliteDlg::ShowWindow(MainWidget()); }},
      {QStringLiteral("mnProportionner"), [] { TProportionnaliser::ShowWindow(MainWidget()); }},
      {QStringLiteral("mnHistoDecal"), [] { THistoDecal(MainWidget()).exec(); }},
      {QStringLiteral("Analysedesensibilite"), [] { TSensibiliteForm::ShowWindow(MainWidget()); }},
  };
}

} // namespace

void InstallAnalysisTools() {
  app::AnalysisTools().FitColumns = [](app::TMDIChildForm& window) { FitDocumentColumns(window); };
  app::AnalysisTools().FitAnnualView = [](sheet::view::TBookView& view) { FitAnnualView(view); };
  app::AnalysisTools().RunCommand = [routes = Routes()](const QString& name) {
    for (const auto& [item, run] : routes)
      if (item == name) {
        run();
        return true;
      }
    return false;
  };
}

} // namespace zelvane::analysis::forms
