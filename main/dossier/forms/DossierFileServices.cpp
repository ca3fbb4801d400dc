#include "main/dossier/forms/DossierFileServices.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/FormulaChecks.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/ErreurFormules.h"
#include "main/dossier/forms/LoadErrorDlg.h"
#include "main/dossier/forms/VerifFormules.h"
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

void TDossierFileServices::Recalculate() {
  for (const shared::TBookRef& book : shared::Books())
    if (book) book->RecalcAll();
}

void TDossierFileServices::EnsureDocumentWindow(int kind) {
  if (app::IMainWindow* window = app::MainWindow(); window && !app::ChildForms()[size_t(kind)]) window->CreateModelChild(kind);
}

std::vector<std::unique_ptr<QWidget>> InstallDossierFiles() {
  RazStore().LoadFiles();
  InstallFormulaErrorWindow();
  static TDossierFileServices services;
  SetDossierServices(&services);
  std::vector<std::unique_ptr<QWidget>> forms;
  auto verif = std::make_unique<TVerifFormules>();
  OldFormulaWindow() = verif.get();
  forms.push_back(std::move(verif));
  forms.push_back(std::make_unique<TLoadErrorDlg>());
  return forms;
}

} // namespace zelvane::dossier
