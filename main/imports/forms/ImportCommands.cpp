// The menu items of the file imports: each opens its dialog.
#include "main/imports/forms/FileImportForms.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/imports/forms/ToolForms.h"
#include "main/imports/forms/AccessForm.h"
#include "main/imports/forms/TestEdiCga.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ImportCommandHook.h"
#include "platform/ui/WaitCursor.h"

namespace zelvane::imports::forms {

namespace {

// The form lives on the stack with the main window as its parent (null if that window is not a
// QWidget), runs modally, and is destroyed when exec returns.
template <class TForm>
void ShowModal() {
  TForm form(dynamic_cast<QWidget*>(app::MainWindow()));
  form.exec();
}

} // namespace

// Names are compared exactly. True means the name was one of these items and its window was
// opened; false lets the hook's caller handle the name.
bool RunImportCommand(const QString& name) {
  if (name == QLatin1String("MenuKorva16") || name == QLatin1String("MenuChargerKorva1")) {
    // The wait cursor covers only the construction, which already lists the start folder.
    ui::BeginWaitCursor();
    TKorva16Dlg form(dynamic_cast<QWidget*>(app::MainWindow()));
    ui::EndWaitCursor(); // not while the user chooses
    form.exec();
  } else if (name == QLatin1String("ChargeruneentrepriseETAFI1") || name == QLatin1String("ChargerundossierMCC1"))
    ShowModal<TEtafiForm>();
  else if (name == QLatin1String("ChargeruneentrepriseWINNERS1"))
    ShowModal<TWinnersForm>();
  else if (name == QLatin1String("ChargerundossierBeic"))
    ShowModal<TBeicForm>();
  else if (name == QLatin1String("ChargerundossierTDFC1"))
    ShowModal<TTDFCForm>();
  else if (name == QLatin1String("ChargeruneentrepriseBEICAccess1")) {
    // These two windows are shown without a modal loop, so the call returns at once and they stay
    // open beside the main window.
    AccessForm().show();
    AccessForm().raise();
  } else if (name == QLatin1String("MenuImporter"))
    ShowModal<TImporterDLG>();
  else if (name == QLatin1String("RzToolbarButton3")) {
    Convertisseur().show();
    Convertisseur().raise();
  }
  else
    return false;
  return true;
}

// After this, the shell's import hook routes item names to RunImportCommand.
void InstallImportCommands() { app::SetImportCommandHook(RunImportCommand); }

} // namespace zelvane::imports::forms
