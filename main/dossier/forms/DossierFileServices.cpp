#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/FrmInfo.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"

#include "main/dossier/ArchiveOpen.h"
#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierOpen.h"
#include "main/dossier/FormulaChecks.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/Outputs.h"
#include "main/dossier/forms/ArchiveHistoDlg.h"
#include "main/dossier/forms/ArchiverDlg.h"
#include "main/dossier/forms/CopieForm.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/DetectMultiEntreprises.h"
#include "main/dossier/forms/DetruireDlg.h"
#include "main/dossier/forms/ErreurFormules.h"
#include "main/dossier/forms/LoadErrorDlg.h"
#include "main/dossier/forms/LoadOptionsDlg.h"
#include "main/dossier/forms/ProprietesDlg.h"
#include "main/dossier/forms/RemiseAZeroDlg.h"
#include "main/dossier/forms/RemplacerNom.h"
#include "main/dossier/forms/SaveAllDlg.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/forms/VerifFormules.h"
#include "main/settings/forms/DossierSettingsHost.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/settings/forms/StyleHost.h"
#include "main/shell/Zelvane.h"
#include "main/settings/StyleApplication.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"

#include <QApplication>

namespace zelvane::dossier {

namespace {
TVerifFormules*& OldFormulaWindow() {
  static TVerifFormules* window = nullptr;
  return window;
}
} // namespace

bool TDossierFileServices::OpenDossier(const QString& path, bool) {
  try {
    if (!dossier::OpenDossier(path, true)) return false;
  } catch (const EDossierFileError& e) {
    ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  } catch (const ui::EAbort&) {
    return false;
  } catch (const std::exception& e) {
    ui::MessageDlg(path + QStringLiteral(" : ") + QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  if (OldFormulaWindow()) OldFormulaWindow()->ShowIfNotEmpty();
  return true;
}

QString TDossierFileServices::RestoreArchive(const QString& archivePath, const QString& folder) {
  const TArchiveUnpack unpack = UnpackArchive(archivePath, folder);
  if (!unpack.Failures.isEmpty()) ui::MessageDlg(unpack.Failures.join(QLatin1Char('\n')), ui::TMsgDlgType::mtError, ui::mbOK);
  return unpack.Dossier;
}

bool TDossierFileServices::ShowStartWindow(bool userStarted) {
  if (userStarted) {
    ShowOpenDossierWindow(QString());
    return true;
  }
  // Start-up: the whole window; without a choice the default dossier is formatted as usual.
  if (StartWindow().exec() != QDialog::Accepted) PostMainMessage(shared::WM_DOSSIER_LOADED, 0, 0);
  return true;
}

bool TDossierFileServices::ShowNewDossierWindow() { return ShowNewDossierPage() == QDialog::Accepted; }
bool TDossierFileServices::ShowExampleWindow() { return ShowExamplePage() == QDialog::Accepted; }
bool TDossierFileServices::SaveCommand() { return dossier::SaveCommand(); }
bool TDossierFileServices::SaveAsCommand() { return ShowSaveAsDialog(QString()); }

void TDossierFileServices::ShowDeleteWindow() {
  TDetruireDlg dialog(QApplication::activeWindow());
  dialog.exec();
}

bool TDossierFileServices::ShowProperties() {
  TProprietesDlg dialog(QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

void TDossierFileServices::ShowSaveAll() {
  TSaveAllDlg dialog(QApplication::activeWindow());
  dialog.exec();
}

// Never called: the archive command opens the copy window (TCopieForm), whose rules for the same
// command conflict with this dialog's; the dialog is kept built, not shown.
void TDossierFileServices::ShowArchiveDialog() {
  TArchiverDlg dialog(QApplication::activeWindow());
  dialog.exec();
}

void TDossierFileServices::ArchiveDossier(int mode) {
  TCopieForm form(QApplication::activeWindow(), mode == 0 ? TDossierCopy::Archive : TDossierCopy::Restore);
  form.exec();
}

void TDossierFileServices::RazFiles(int mode) {
  TRAZSave dialog(QApplication::activeWindow());
  dialog.SetMode(mode);
  dialog.exec();
}

void TDossierFileServices::ArchiveHistoryYears() {
  TArchiveHistoDlg dialog(QApplication::activeWindow(), DossierFile());
  dialog.exec();
}

QStringList TDossierFileServices::RecentDossierFiles() {
  QStringList files;
  for (const auto& entry : RecentDossiers().Entries()) files << entry.Path;
  return files;
}

bool TDossierFileServices::ShowPropertiesDialog(TModuleChoice& choice) {
  TProprietesDlg dialog(QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  const TModuleProperties p = dialog.Choice();
  choice = TModuleChoice{p.History, p.Normal, p.Forecast, p.Valuation};
  return true;
}

TResetAnswer TDossierFileServices::ShowResetDialog() {
  TRemiseAZeroDlg dialog(QApplication::activeWindow());
  TResetAnswer answer;
  answer.Ok = dialog.exec() == QDialog::Accepted;
  if (answer.Ok) {
    answer.IdentityReset = dialog.Choices.Parametres;
    answer.HistoryReset = dialog.Outcome.HistoryReset;
    answer.ValuationReset = dialog.Outcome.ValuationReset;
  }
  return answer;
}

bool TDossierFileServices::ShowIdentityCardModal() { return ShowIdentityCardDlg(QApplication::activeWindow()); }

void TDossierFileServices::AddRecentFile(const QString& path) {
  RecentDossiers().Add(path);
  RecentDossiers().Save();
}

void TDossierFileServices::BeginDossierChange() {
  if (app::IMainWindow* main = app::MainWindow()) {
    main->ShowBlankPanel(true);
    app::LockWindowUpdateNested(main->Widget());
  }
}

void TDossierFileServices::CancelDossierChange() {
  if (app::IMainWindow* main = app::MainWindow()) {
    main->ShowBlankPanel(false);
    app::LockWindowUpdateNested(nullptr, true);
  }
}

void TDossierFileServices::ResetMosaic() {
  IDossierServices::ResetMosaic();
  app::Outputs().FreeGraphWindows();
}

void TDossierFileServices::SetReadOnly(bool value) { app::Zelvane().SetReadOnly(value); }
void TDossierFileServices::SetDossierName(const QString& name) { app::Zelvane().SetDossierName(name); }
void TDossierFileServices::SetModified(bool value) { app::Zelvane().SetModified(value); }

bool TDossierFileServices::SwitchHistoryMode(bool normal, bool ask) {
  app::SwitchHistoryMode(normal, ask);
  return shared::Modules().NormalHistory == normal;
}

void TDossierFileServices::StoreColumnCurrencies(int inIndex, int outIndex, int scale, const QList<int>& columns) {
  app::TZelvane::StoreColumnCurrencies(inIndex, outIndex, scale, std::vector<int>(columns.begin(), columns.end()));
}

void TDossierFileServices::UpdateApeStatusPanel() { app::Zelvane().UpdateApeStatusPanel(); }

void TDossierFileServices::PostMainMessage(unsigned message, int wParam, int lParam) {
  if (app::IMainWindow* main = app::MainWindow()) main->PostMessage(message, wParam, lParam);
}

void TDossierFileServices::ProgressStart(const QString& caption, int steps) {
  if (app::TInfoDlg* dialog = app::InfoDlg()) dialog->Start(caption, steps);
}
void TDossierFileServices::ProgressAddStep(const QString& text) {
  if (app::TInfoDlg* dialog = app::InfoDlg()) dialog->AddStep(text);
}
void TDossierFileServices::ProgressStep() {
  if (app::TInfoDlg* dialog = app::InfoDlg()) dialog->Step();
}
void TDossierFileServices::ProgressFinished() {
  if (app::TInfoDlg* dialog = app::InfoDlg(); dialog && dialog->isVisible()) dialog->Finished();
}
void TDossierFileServices::ProgressClose() {
  if (app::TInfoDlg* dialog = app::InfoDlg()) dialog->hide();
}

void TDossierFileServices::ClearSelectionExtrasSuppression() { app::ShellFlags().SuppressSelectionExtras = false; }

bool TDossierFileServices::ShowSaveAsDialog(const QString& folder) {
  TSaveAsDlg dialog(folder);
  return dialog.Run() && !DossierState().Modified;
}

int TDossierFileServices::AskRenameChoice() { return dossier::AskRenameChoice(); }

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

void TDossierFileServices::ApplyDossierSettings() {
  if (app::IMainWindow* window = app::MainWindow(); window && window->Widget())
    app::ApplyDossierSettings(app::MainWindowSettingsHost(*window->Widget()));
}

void TDossierFileServices::UpdateCompanyNameRows() { dossier::UpdateCompanyNameRows(); }
void TDossierFileServices::OfferMultiCompanyDetection() { dossier::OfferMultiCompanyDetection(); }

void TDossierFileServices::ApplyStylesHistory() {
  if (settings::StyleApplication().HasFormats()) settings::StyleApplication().ApplyStylesHistory(app::ShellStyleHost());
}
void TDossierFileServices::ApplyStyleModel(const QString& name) {
  settings::StyleApplication().ApplyStyleModel(name, app::ShellStyleHost());
}
QList<unsigned> TDossierFileServices::StyleColours() { return settings::StyleApplication().BookColours(); }
void TDossierFileServices::StyleLockedHistoryCell(sheet::TBook& book, int row, int col) {
  settings::StyleApplication().StyleLockedHistoryCell(book, row, col);
}

// The main window's full recalculation; the books' own recalculation without it.
void TDossierFileServices::Recalculate() {
  if (app::IMainWindow* window = app::MainWindow()) return window->Recalculate();
  for (const shared::TBookRef& book : shared::Books())
    if (book) book->RecalcAll();
}

void TDossierFileServices::CreateSheetObjects(bool historyOnly) { app::AnalysisTools().CreateSheetObjects(historyOnly); }

void TDossierFileServices::EnsureDocumentWindow(int kind) {
  if (app::IMainWindow* window = app::MainWindow(); window && !app::ChildForms()[size_t(kind)]) window->CreateModelChild(kind);
}

void TDossierFileServices::ShowIdentityCard() { ShowIdentityCardDlg(nullptr); }

std::vector<std::unique_ptr<QWidget>> InstallDossierFiles() {
  RazStore().LoadFiles();
  InstallFormulaErrorWindow();
  RecentDossiers().Load();
  LoadOptionsPrompt() = [] { LoadOptionsDialog().exec(); };
  static TDossierFileServices services;
  SetDossierServices(&services);
  std::vector<std::unique_ptr<QWidget>> forms;
  auto verif = std::make_unique<TVerifFormules>();
  OldFormulaWindow() = verif.get();
  if (app::IMainWindow* window = app::MainWindow(); window && window->Widget()) {
    verif->InstallEntries(*window->Widget());
    InstallInfoPanel(*window);
  }
  forms.push_back(std::move(verif));
  forms.push_back(std::make_unique<TLoadErrorDlg>());
  return forms;
}

} // namespace zelvane::dossier
