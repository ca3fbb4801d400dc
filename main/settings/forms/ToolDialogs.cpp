/*
 * Opens the settings and tool dialogs, either by direct call or by class name. Modal dialogs are
 * created on the stack, executed and reported as mrOk or mrCancel. The translation and
 * calculation-debug windows are modeless and kept in QPointer statics, which become null when
 * their window is deleted. ShowToolDialog searches the fixed table first and then the routes added
 * with AddToolDialog, so an added route for a class already in the table is never reached.
 * InstallToolDialogs connects the style chooser and the label-preview refresh to the shell.
 */
#include "main/settings/forms/ToolDialogs.h"

#include "main/shell/MainCommands.h"
#include "main/shell/MainWindowLink.h"
#include "main/settings/forms/StyleHost.h"
#include "main/settings/forms/ChangementStyleDlg.h"
#include "main/settings/forms/AProposDlg.h"
#include "main/settings/forms/ControleAnomalieForm.h"
#include "main/settings/forms/DebugCalcul.h"
#include "main/settings/forms/LibelleEntierDlg.h"
#include "main/settings/forms/MRUMenu.h"
#include "main/settings/forms/ParametresGenerauxDlg.h"
#include "main/settings/forms/ParametresAdministrateurDlg.h"
#include "main/settings/forms/PasswordDlg.h"
#include "main/settings/forms/PreferencesDlg.h"
#include "main/settings/forms/StylesForm.h"
#include "main/settings/forms/TraductionDlg.h"
#include "platform/ui/Dialogs.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace zelvane::settings::forms {

namespace {

// A null owner falls back to the main window's widget, or stays null when there is no main window.
QWidget* Owner(QWidget* owner) {
  if (owner) return owner;
  app::IMainWindow* main = app::MainWindow();
  return main ? main->Widget() : nullptr;
}

// A dialog for one use: created, shown modally, freed.
template <class TDialog>
int ShowModal(QWidget* owner) {
  TDialog dialog(Owner(owner));
  // Any result other than Accepted, such as closing the window, is reported as mrCancel.
  return dialog.exec() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
}

// The translation dialog stays open beside the workbooks until it is closed.
QPointer<TTraductionDlg>& TraductionWindow() {
  static QPointer<TTraductionDlg> window;
  return window;
}

QPointer<TDebugCalcul>& DebugWindow() {
  static QPointer<TDebugCalcul> window;
  return window;
}

// Each entry calls its Show function without an owner argument.
struct TRoute {
  const char* Class;
  int (*Show)();
};
const TRoute kRoutes[] = {
    {"TPasswordDlg", [] { return ShowPasswordDlg(); }},
    {"TAProposDlg", [] { return ShowAProposDlg(); }},
    {"TControleAnomalieForm", [] { return ShowControleAnomalieForm(); }},
    {"TPreferencesDlg", [] { return ShowPreferencesDlg(); }},
    {"TParametresAdministrateurDlg", [] { return ShowParametresAdministrateurDlg(); }},
    {"TDebugCalcul", [] { return ShowDebugCalcul(true); }},
    {"TParametresGenerauxDlg", [] { return ShowParametresGenerauxDlg(); }},
    {"TLibelleEntierDlg", [] { return ShowLibelleEntierDlg(); }},
    {"TTraductionDlg", [] { return ShowTraductionDlg(); }},
    {"TStylesForm", [] { return ShowStylesForm(); }},
};

// Dialogs of the rooms above, added at start-up.
std::vector<std::pair<QString, int (*)()>>& AddedRoutes() {
  static std::vector<std::pair<QString, int (*)()>> routes;
  return routes;
}

} // namespace

// Adding a class name that is already present replaces its function rather than adding a second
// entry.
void AddToolDialog(const QString& className, int (*show)()) {
  for (auto& route : AddedRoutes())
    if (route.first == className) {
      route.second = show;
      return;
    }
  AddedRoutes().emplace_back(className, show);
}

int ShowPasswordDlg(QWidget* owner) { return ShowModal<TPasswordDlg>(owner); }
int ShowAProposDlg(QWidget* owner) { return ShowModal<TAProposDlg>(owner); }
int ShowControleAnomalieForm(QWidget* owner) { return ShowModal<TControleAnomalieForm>(owner); }
int ShowPreferencesDlg(QWidget* owner) { return ShowModal<TPreferencesDlg>(owner); }
int ShowParametresAdministrateurDlg(QWidget* owner) { return ShowModal<TParametresAdministrateurDlg>(owner); }

int ShowParametresGenerauxDlg(QWidget* owner) {
  // The host lives on the stack exactly as long as the modal dialog that uses it.
  TShellColumnTitlesHost host;
  TParametresGenerauxDlg dialog(host, Owner(owner));
  return dialog.exec() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
}

int ShowLibelleEntierDlg(QWidget* owner) { return ShowModal<TLibelleEntierDlg>(owner); }
int ShowStylesForm(QWidget* owner) { return ShowModal<TStylesForm>(owner); }

int ShowTraductionDlg(QWidget* owner) {
  // Static so that it outlives the modeless window that uses it.
  static TShellLabelLanguageHost host;
  // After WA_DeleteOnClose has freed the window the QPointer is null, so the next call creates a
  // new window.
  if (!TraductionWindow()) {
    TraductionWindow() = new TTraductionDlg(host, Owner(owner));
    TraductionWindow()->setAttribute(Qt::WA_DeleteOnClose); // freed when closed
  }
  TraductionWindow()->show();
  TraductionWindow()->raise();
  TraductionWindow()->activateWindow();
  // Returns at once with mrOk; the call does not wait for the window to close.
  return ui::mrOk;
}

TTraductionDlg* OpenTraductionDlg() { return TraductionWindow(); }

int ShowDebugCalcul(bool show) {
  if (!DebugWindow()) {
    // A request to hide a window that does not exist creates nothing.
    if (!show) return ui::mrOk;
    // Not deleted on close: hiding keeps it for the next show.
    DebugWindow() = new TDebugCalcul(Owner(nullptr)); // kept until its owner goes
  }
  if (show) {
    DebugWindow()->show();
    DebugWindow()->raise();
  } else {
    DebugWindow()->hide();
  }
  return ui::mrOk;
}

void InstallToolDialogs() {
  app::SetStyleChooser(&ChooseStyleModel);
  app::SetLabelDialogRefresh([] {
    // The preview is rebuilt only while the translation window exists.
    if (TraductionWindow()) TraductionWindow()->BuildPreview();
  });
  MRUGraphs(); // loaded with the main window, saved at exit
}

bool DebugCalculVisible() { return DebugWindow() && DebugWindow()->isVisible(); }

bool HasToolDialog(const QString& className) {
  for (const TRoute& r : kRoutes)
    if (className == QLatin1String(r.Class)) return true;
  for (const auto& route : AddedRoutes())
    if (route.first == className) return true;
  return false;
}

int ShowToolDialog(const QString& className) {
  for (const TRoute& r : kRoutes)
    if (className == QLatin1String(r.Class)) return r.Show();
  for (const auto& route : AddedRoutes())
    if (route.first == className) return route.second();
  // An unknown class name gives mrCancel without opening anything.
  return ui::mrCancel;
}

} // namespace zelvane::settings::forms
