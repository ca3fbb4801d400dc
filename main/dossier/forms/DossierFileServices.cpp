#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/FormulaChecks.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/ErreurFormules.h"
#include "main/dossier/forms/LoadErrorDlg.h"
#include "main/dossier/forms/VerifFormules.h"
#include "main/shell/DossierSettings.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

namespace zelvane::dossier {

namespace {
TVerifFormules*& OldFormulaWindow() {
  static TVerifFormules* window = nullptr;
  return window;
}
} // namespace

TXmlZelvane& DossierFile() {
  static TXmlZelvane file;
  return file;
}

bool TDossierFileServices::OpenDossier(const QString& path, bool) {
  FormulaAlertsEnabled() = true;
  TXmlZelvane& file = DossierFile();
  file.FileName = path;
  try {
    file.LoadDossier();
  } catch (const EDossierFileError& e) {
    ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  if (app::IMainWindow* window = app::MainWindow(); window && window->Widget())
    app::ApplyDossierSettings(app::MainWindowSettingsHost(*window->Widget()));
  if (OldFormulaWindow()) OldFormulaWindow()->ShowIfNotEmpty();
  return true;
}

void TDossierFileServices::LoadEvaluation() {
  TXmlZelvane& file = DossierFile();
  if (!file.Root()) {
    try {
      file.OpenDocument();
    } catch (const EDossierFileError& e) {
      ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
  }
  file.LoadEvaluation();
}

void TDossierFileServices::RazHistoColumn(int column) { dossier::RazHistoColumn(column); }

void TDossierFileServices::ShowIdentityCard() { ShowIdentityCardDlg(nullptr); }

std::vector<std::unique_ptr<QWidget>> InstallDossierFiles() {
  RazStore().LoadFiles();
  InstallResetHooks();
  InstallFormulaErrorWindow();
  TDossierHooks& hooks = DossierHooks();
  // The main window's full recalculation; the books' own recalculation without it.
  hooks.Recalculate = [] {
    if (app::IMainWindow* window = app::MainWindow()) return window->Recalculate();
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->RecalcAll();
  };
  hooks.ProgressStart = [](const QString& caption, int steps) {
    if (app::TInfoDlg* dialog = app::InfoDlg()) dialog->Start(caption, steps);
  };
  hooks.ProgressLine = [](const QString& line) {
    if (app::TInfoDlg* dialog = app::InfoDlg()) dialog->AddStep(line);
  };
  hooks.ProgressStep = [] {
    if (app::TInfoDlg* dialog = app::InfoDlg()) dialog->Step();
  };
  hooks.EnsureDocumentWindow = [](int kind) {
    if (app::IMainWindow* window = app::MainWindow(); window && !app::ChildForms()[size_t(kind)]) window->CreateModelChild(kind);
  };
  static TDossierFileServices services;
  app::SetDossierServices(&services);
  std::vector<std::unique_ptr<QWidget>> forms;
  auto verif = std::make_unique<TVerifFormules>();
  OldFormulaWindow() = verif.get();
  if (app::IMainWindow* window = app::MainWindow(); window && window->Widget()) verif->InstallEntries(*window->Widget());
  forms.push_back(std::move(verif));
  forms.push_back(std::make_unique<TLoadErrorDlg>());
  return forms;
}

} // namespace zelvane::dossier
