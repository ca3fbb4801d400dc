/*
 * Binds the generic company load and its menu commands to the main window. TShellCompanyLoadHost
 * turns the load's requests for progress, cursors, questions and window freezing into calls on the
 * main window, the information dialog and message boxes. TShellCompanyCommandsHost does the same
 * for the commands. At start-up, InstallCompanyLoad reads the remote-access setting, gives the
 * vendor store its search dialog and registers the hooks that lead the main window to
 * RunCompanyCommand, LoadPreselectedCompany and the source requests. The history's TCompanyLoad is
 * one shared object, whose mode fields are set only for the length of a single load.
 */
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/SourceRequests.h"
#include "main/imports/forms/CGAForm.h"
#include "main/imports/forms/NembraForm.h"
#include "main/imports/forms/KorvaNembraForms.h"
#include "main/imports/forms/UlmexForm.h"
#include "main/imports/forms/TrevixForms.h"

#include "main/dossier/RAZZelvane.h"
#include "main/dossier/forms/LoadOptionsDlg.h"
#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/shell/workbook/HistoryLoad.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainCommands.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/workbook/Recalculation.h"
#include "main/shell/Zelvane.h"
#include "main/settings/AdminSettings.h"
#include "main/settings/forms/FormButtons.h"
#include "main/imports/forms/SelectTrevix.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/vendor/VendorStore.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

using settings::TAdminSettings;
using settings::forms::OkCancelRow;
using settings::forms::TOkCancel;

namespace {

app::IMainWindow* Main() { return app::MainWindow(); }
// The main window as the parent of the windows the loads open.

void RecalculateAll() {
  if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
}

// Clears, then restores the registration-number box's text: its placeholder shows while it is empty.
class TSirenBoxFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Both gaining and losing focus empty the box.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
      if (auto* box = qobject_cast<QLineEdit*>(watched)) box->clear();
    // Returning false lets the box handle the focus event as usual after the clearing.
    return false;
  }
};

} // namespace

// ------------------------------------------------------------------------------------------------
// The load's host

void TShellCompanyLoadHost::FreezeMainWindow(bool on) {
  app::IMainWindow* main = Main();
  // Passing null when switching off releases the lock; with no main window nothing is locked.
  if (QWidget* frozen = main ? main->Widget() : nullptr) app::LockWindowUpdateNested(on ? frozen : nullptr);
}

void TShellCompanyLoadHost::ShowImbalances() {
  if (app::IMainWindow* main = Main()) main->ShowLoadedImbalances();
}

bool TShellCompanyLoadHost::ResetDuringLoad() {
  // Outside the maker site the reset is always accepted without a dialog.
  if (!app::ShellFlags().MakerSite) return true;
  dossier::TfrmChargement& options = dossier::LoadOptionsDialog();
  options.exec();
  // The dialog's checkbox value is returned however the dialog was closed.
  return options.Values().ckRazKorva;
}

void TShellCompanyLoadHost::SetHourglass(bool on) {
  // Repeated calls with the same value do nothing, so each BeginWaitCursor is matched by exactly
  // one EndWaitCursor.
  if (on == FHourglass) return;
  FHourglass = on;
  if (on) ui::BeginWaitCursor();
  else ui::EndWaitCursor();
}

void TShellCompanyLoadHost::StartProgress(const QString& caption, int steps) {
  // The progress calls are dropped when there is no information dialog.
  if (app::TInfoDlg* info = app::InfoDlg()) info->Start(caption, steps);
}
void TShellCompanyLoadHost::ProgressLine(const QString& text) {
  if (app::TInfoDlg* info = app::InfoDlg()) info->AddStep(text);
}
void TShellCompanyLoadHost::ProgressStep() {
  if (app::TInfoDlg* info = app::InfoDlg()) info->Step();
}
void TShellCompanyLoadHost::FinishProgress() {
  if (app::TInfoDlg* info = app::InfoDlg()) info->Finished();
}

void TShellCompanyLoadHost::SetGauge(bool on) {
  if (app::IMainWindow* main = Main()) on ? main->StartStatusGauge() : main->StopStatusGauge();
}

// A set hook replaces the built dialog, which lets tests answer without user input.
int TShellCompanyLoadHost::ChooseCountry() { return ChooseCountryHook ? ChooseCountryHook() : forms::ChooseCountry(); }

bool TShellCompanyLoadHost::SelectYears(TYearSelection& selection) {
  return SelectYearsHook ? SelectYearsHook(selection) : forms::SelectYears(selection);
}

bool TShellCompanyLoadHost::AskOkCancel(const QString& warning) {
  return ui::MessageDlg(warning, ui::TMsgDlgType::mtWarning, ui::mbOKCancel) == ui::mrOk;
}
bool TShellCompanyLoadHost::AskYesNo(const QString& question) {
  return ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}
void TShellCompanyLoadHost::ShowError(const QString& message) {
  ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK);
}

// ------------------------------------------------------------------------------------------------
// The commands' host

void TShellCompanyCommandsHost::ApplyHistoryLayout(bool european) {
  app::ApplyHistoryLayout(european ? 2 : 0, RecalculateAll);
}

void TShellCompanyCommandsHost::ShowMessage(const QString& text) { ui::ShowMessage(text); }

void TShellCompanyCommandsHost::OpenPage(const QUrl& address) {
  QDesktopServices::openUrl(address);
  if (QWidget* main = app::MainWindowWidget()) {
    // The main window is raised and activated again after the page is opened.
    main->raise();
    main->activateWindow();
  }
}

bool TShellCompanyCommandsHost::Load(bool european, bool preselected, bool singleSearch) {
  TCompanyLoad& load = HistoryCompanyLoad();
  // The European mode applies to this one load: TClear's destructor sets it back to false on every
  // exit, including an exception out of LoadKorvaCompanies.
  load.BrisantMode = european;
  struct TClear {
    TCompanyLoad& Load;
    ~TClear() { Load.BrisantMode = false; }
  } clear{load};
  return load.LoadKorvaCompanies(1, preselected, singleSearch);
}

void TShellCompanyCommandsHost::ShowIdentityCard() { app::DossierServices().ShowIdentityCard(); }

void TShellCompanyCommandsHost::RequestSirenLoad(qint64 number) {
  if (app::IMainWindow* main = Main()) main->PostMessage(shared::WmQevVersZelvane(), 0, number);
}

TShellCompanyLoadHost& HistoryCompanyLoadHost() {
  // Kind 1 targets the history; a single host object serves every history load.
  static TShellCompanyLoadHost host(1);
  return host;
}

TShellCompanyLoadHost& VendorViewCompanyLoadHost() {
  static TShellCompanyLoadHost host(7);
  return host;
}

TCompanyLoad& HistoryCompanyLoad() {
  // Made again when another library took the process-wide place (the old one is gone).
  static std::unique_ptr<TCompanyLoad> load;
  static const vendor::IVendorLibrary* library = nullptr;
  // The load keeps the library it was made with; when VendorLibrary() returns a different object,
  // the load is rebuilt on it and the previous load is destroyed.
  if (!load || library != &vendor::VendorLibrary()) {
    library = &vendor::VendorLibrary();
    load = std::make_unique<TCompanyLoad>(HistoryCompanyLoadHost(), vendor::VendorLibrary());
  }
  return *load;
}

bool RunCompanyCommand(const QString& name, bool checked) {
  static TShellCompanyCommandsHost host;
  // A fresh command object is built for each call over the shared host and the current library.
  TCompanyCommands commands(host, vendor::VendorLibrary());
  // The menu item's object name chooses the action; any other name returns false so the caller can
  // handle it.
  if (name == QLatin1String("MenuKorva32")) commands.LoadKorva(0);
  else if (name == QLatin1String("MenuKorvannET")) commands.LoadKorva(1);
  else if (name == QLatin1String("ChargeruneentreprisepartirdeKorva32bitparlenom1")) commands.LoadKorvaByName();
  else if (name == QLatin1String("Partouslescritres1")) commands.LoadKorvaByAllCriteria();
  else if (name == QLatin1String("ChargeruneentrepriseBRISANT1")) commands.LoadBrisant();
  else if (name == QLatin1String("KorvaInternet1")) commands.SwitchInternet(checked);
  else if (name == QLatin1String("FormatULMEX1")) OpenUlmexExport(app::MainWindowWidget());
  else if (name == QLatin1String("menuOuvrirTrevix")) OpenTrevix(app::MainWindowWidget());
  else if (name == QLatin1String("ChargeruneenytrepriuseNembra1")) {
    // The Nembra windows are built for each use and destroyed when their modal run ends, unlike
    // the CGA dialog.
    TfrmNembra form(app::MainWindowWidget());
    form.exec();
  } else if (name == QLatin1String("mnKorvaNembra")) {
    TKorvaNembra window(app::MainWindowWidget());
    window.exec();
  } else if (name == QLatin1String("ChargeruneentrepriseCGA")) {
    CGAForm().exec(); // kept between uses
  }
  else if (name == QLatin1String("Edit1")) {
    // Passes the text of the main window's "Edit1" box, or an empty string when there is no main
    // window or no such box.
    QLineEdit* box = app::MainWindowWidget() ? app::MainWindowWidget()->findChild<QLineEdit*>(name) : nullptr;
    commands.SirenEntered(box ? box->text() : QString());
  } else
    return false;
  return true;
}

bool LoadPreselectedCompany(const QString& registration) {
  TCompanyLoad& load = HistoryCompanyLoad();
  // The registration number applies to this one load only: TClear clears it on every exit.
  load.PreselectedId = registration;
  struct TClear {
    TCompanyLoad& Load;
    ~TClear() { Load.PreselectedId.clear(); }
  } clear{load};
  // A preselected, single-search load on the history.
  const bool entered = load.LoadKorvaCompanies(1, true, true);
  // Recalculates only when the current load tag is 1, whether or not a company was entered.
  if (CompanyLoadTag() == 1) RecalculateAll();
  return entered;
}

void InstallCompanyLoad(QWidget* mainWindow) {
  // Remote access is on only when the "remote" key of the "api" section reads 1; a missing key
  // reads 0.
  RemoteAccessMode() = ini::TIniFile(shared::kKorvaIni).ReadInteger(QStringLiteral("api"), QStringLiteral("remote"), 0) == 1;
  // The search dialog is installed only when the library is a TVendorStore.
  if (auto* store = dynamic_cast<vendor::TVendorStore*>(&vendor::VendorLibrary()))
    store->SetSearchHandler([](const QList<vendor::TVendorCompany>& companies, bool single) {
      TVendorSearchDlg dialog(companies, single, dynamic_cast<QWidget*>(app::MainWindow()));
      // Returns the indexes of the chosen companies; Cancel gives an empty list.
      return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QList<int>();
    });
  // The hooks are registered even without a main window; only the checked state and the box filter
  // need one.
  app::SetCompanyCommandHook(RunCompanyCommand);
  app::SetCompanyRequestHook(LoadPreselectedCompany);
  app::SetSourceRequestHook(RunSourceRequest);
  app::SetVendorViewHook(InstallVendorViewMenu);
  if (!mainWindow) return;
  if (auto* main = dynamic_cast<app::IMainWindow*>(mainWindow))
    if (QAction* internet = main->Command(QStringLiteral("KorvaInternet1"))) internet->setChecked(RemoteAccessMode());
  // The filter is parented to the box, so it is destroyed with it.
  if (auto* box = mainWindow->findChild<QLineEdit*>(QStringLiteral("Edit1"))) box->installEventFilter(new TSirenBoxFilter(box));
}

// ------------------------------------------------------------------------------------------------
// Search dialog

TVendorSearchDlg::TVendorSearchDlg(const QList<vendor::TVendorCompany>& companies, bool single, QWidget* parent)
    : QDialog(parent), FCompanies(companies) {
  setObjectName(QStringLiteral("TVendorSearchDlg"));
  setWindowTitle(shared::LanguageText(9298, "Recherche d'entreprises"));
  auto* layout = new QVBoxLayout(this);
  FFilter = new QLineEdit(this);
  FFilter->setPlaceholderText(shared::LanguageText(9299, "Nom ou numéro"));
  FList = new QListWidget(this);
  FList->setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  for (const vendor::TVendorCompany& c : companies) {
    auto* item = new QListWidgetItem(c.Name + QStringLiteral("  (") + c.Id + QLatin1Char(')'), FList);
    // Each item keeps its index in the given list; since items are added in order, it equals the
    // item's row.
    item->setData(Qt::UserRole, static_cast<int>(FList->count() - 1));
  }
  layout->addWidget(FFilter);
  layout->addWidget(FList);
  const TOkCancel buttons = OkCancelRow(this, "OK", "Annuler", QStringLiteral("OK"), shared::LanguageText(1, "Annuler"));
  connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addLayout(buttons.Row);
  connect(FFilter, &QLineEdit::textChanged, this, &TVendorSearchDlg::SetFilter);
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(480, 360);
}

void TVendorSearchDlg::SetFilter(const QString& text) {
  // Filter gives the indexes of the matching companies; since row i holds company i, those indexes
  // decide which rows stay visible.
  const QList<int> shown = vendor::TVendorStore::Filter(FCompanies, text);
  for (int i = 0; i < FList->count(); ++i) FList->item(i)->setHidden(!shown.contains(i));
  // The first visible row becomes current; with no visible row the current row is left as it is.
  for (int i = 0; i < FList->count(); ++i)
    if (!FList->item(i)->isHidden()) {
      FList->setCurrentRow(i);
      break;
    }
}

QList<int> TVendorSearchDlg::Chosen() const {
  QList<int> chosen;
  // Hidden rows are left out even when they are still selected from before a filter change, so
  // only visible choices are returned.
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->isSelected() && !FList->item(i)->isHidden()) chosen << i;
  return chosen;
}

} // namespace zelvane::imports::forms
