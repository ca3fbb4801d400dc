#pragma once
// The settings and information dialogs of the main window, one entry point each, and one that
// opens a dialog by its class name (the main window's menu items route their dialogs through it).
#include <QString>

class QWidget;

namespace zelvane::settings::forms {

// Modal dialogs: the modal result (ui::mrOk, ui::mrCancel).
int ShowPasswordDlg(QWidget* owner = nullptr);
int ShowAProposDlg(QWidget* owner = nullptr);
int ShowControleAnomalieForm(QWidget* owner = nullptr);
int ShowPreferencesDlg(QWidget* owner = nullptr);
int ShowParametresAdministrateurDlg(QWidget* owner = nullptr);
int ShowParametresGenerauxDlg(QWidget* owner = nullptr);
int ShowLibelleEntierDlg(QWidget* owner = nullptr);
int ShowStylesForm(QWidget* owner = nullptr);
// The translation dialog: one, shown modeless and kept until closed (it then frees itself); the
// result is always OK. The open one, null when closed.
int ShowTraductionDlg(QWidget* owner = nullptr);
class TTraductionDlg;
TTraductionDlg* OpenTraductionDlg();
// The calculation window: created on first use and kept until exit; shown, or hidden when `show` is off.
int ShowDebugCalcul(bool show = true);
bool DebugCalculVisible();
// At start-up, once: the style-choice dialog as the style application's chooser, the recent graphs loaded.
void InstallToolDialogs();
// By class name ("TPasswordDlg", "TAProposDlg", …); Cancel for a dialog this library does not have.
int ShowToolDialog(const QString& className);
// Whether ShowToolDialog knows the class.
bool HasToolDialog(const QString& className);
// A dialog of another room that ShowToolDialog opens by its class name from now on.
void AddToolDialog(const QString& className, int (*show)());

} // namespace zelvane::settings::forms
