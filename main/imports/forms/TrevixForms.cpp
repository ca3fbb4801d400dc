/*
 * Menus and dialogs of the vendor-database view window. InstallVendorViewMenu adds a menu bar once
 * per window. Its actions load companies, open the parameter dialog and drive hidden radio
 * sub-menus for language and country format. The click handlers tick the item, write the choice
 * into the book through TTrevixMode and recalculate; a country change also masks rows, reapplies
 * styles and sends F3. LoadVendorCompanies reuses those handlers after a load so the view follows
 * the loaded country. TTrevixParamDlg edits the book's parameters with a preview, and OpenTrevix
 * runs an external process and warns about what it reports missing.
 */
#include "main/imports/forms/TrevixForms.h"

#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/forms/StyleHost.h"
#include "main/shell/HelpPages.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MenuTranslations.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

namespace {

// The vendor-database book recalculated and its rows masked after a change of its choices.
void Refresh(sheet::TBook& book) {
  ui::TWaitCursor wait;
  book.Recalc();
  TTrevixMode::HidePresentationRows(book);
}

shared::TBookRef VendorBook() { return shared::GetBookByIndex(shared::biVendorView); }

// An F3 key press for the window's first book view (its columns fitted as the key does): sent at
// once, or posted to come after what is under way.
void SendF3(QWidget& window, bool post) {
  auto* child = dynamic_cast<app::TMDIChildForm*>(&window);
  // Only a TMDIChildForm with a book view gets the key; any other window is left as it is.
  QWidget* view = child ? child->F1Book() : nullptr;
  if (!view) return;
  // The key goes to the view's focus proxy when one is set, otherwise to the view itself.
  QWidget* target = view->focusProxy() ? view->focusProxy() : view;
  if (post) {
    // Qt owns a posted event and deletes it after delivery, so it is created on the heap. It is
    // handled after the events already pending.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier));
  } else {
    // sendEvent delivers before it returns, so an event on the stack is enough.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
}

// The radio items of the hidden sub-menus, named by their tag.
QAction* LanguageItem(QWidget& window, int tag) { return window.findChild<QAction*>(QStringLiteral("Langue%1").arg(tag)); }
// Items are found by object name: tag 3 finds "Pays3". A window without the menu gets null, and
// the tick is skipped.
QAction* CountryItem(QWidget& window, int tag) { return window.findChild<QAction*>(QStringLiteral("Pays%1").arg(tag)); }

// The item ticked; the language written and the vendor-database book recalculated when it changed.
void LangueClick(QWidget& window, int tag) {
  // The tick is set even when the book is absent or the language is unchanged.
  if (QAction* item = LanguageItem(window, tag)) item->setChecked(true);
  const shared::TBookRef book = VendorBook();
  if (!book || !TTrevixMode::SetVendorLanguage(*book, tag)) return;
  ui::TWaitCursor wait;
  book->Recalc();
}

// The item ticked; the country format written, the model recalculated, the rows at zero masked and
// the styles applied again, then F3 for the window.
void PaysClick(QWidget& window, int tag) {
  if (QAction* item = CountryItem(window, tag)) item->setChecked(true);
  const shared::TBookRef book = VendorBook();
  if (!book) return;
  {
    ui::TWaitCursor wait;
    TTrevixMode::SetVendorCountry(*book, tag);
    app::TInfoDlg* info = app::InfoDlg();
    // Steps are added to the info dialog only while it is visible; otherwise they are dropped.
    auto step = [info](const char* text) {
      if (info && info->isVisible()) {
        info->AddStep(QString::fromUtf8(text));
        info->Step();
      }
    };
    step("Recalcul du modèle");
    // With a main window, the shell recalculates unless recalculation is suspended, in which case
    // nothing is recalculated. Only when there is no main window is the book recalculated on its
    // own.
    if (app::MainWindow() && !app::ShellFlags().RecalcSuspended) app::MainWindow()->Recalculate();
    else if (!app::MainWindow()) book->Recalc();
    step("Mise en forme des données");
    TTrevixMode::HidePresentationRows(*book);
    settings::StyleApplication().MarkAllStyleElementsChanged();
    step("Application des styles");
    settings::StyleApplication().ApplyStylesVendorBook(app::ShellStyleHost());
  }
  SendF3(window, false);
}

// The menu's texts from the language library (a text it lacks keeps the one shown).
void TraduireMenus(QWidget& window) { app::ApplyMenuTranslations(window, app::VendorWindowMenuTranslations()); }

} // namespace

TTrevixParamDlg::TTrevixParamDlg(sheet::TBook& book, QWidget* parent) : QDialog(parent), FBook(book) {
  setObjectName(QStringLiteral("TTrevixParamDlg"));
  setWindowTitle(QStringLiteral("Paramètres Trevix"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FLanguage = new QComboBox(this);
  FLanguage->setObjectName(QStringLiteral("cbTraduire"));
  FLanguage->addItems(TTrevixMode::Languages());
  FCountry = new QComboBox(this);
  FCountry->setObjectName(QStringLiteral("cbPays"));
  FCountry->addItems(TTrevixMode::Countries());
  FLanguageLabel = new QLabel(QStringLiteral("&Traduire en :"), this);
  FLanguageLabel->setBuddy(FLanguage);
  FCountryLabel = new QLabel(QStringLiteral("&Choix du pays"), this);
  FCountryLabel->setBuddy(FCountry);
  form->addRow(FLanguageLabel, FLanguage);
  form->addRow(FCountryLabel, FCountry);
  layout->addLayout(form);
  FZeroRows = new QCheckBox(QStringLiteral("&Afficher les lignes ayant pour valeur 0"), this);
  FZeroRows->setObjectName(QStringLiteral("cbLignesNulles"));
  layout->addWidget(FZeroRows);
  FCapitalLabel = new QLabel(QStringLiteral("Capital souscrit non appelé :"), this);
  layout->addWidget(FCapitalLabel);
  FActif = new QRadioButton(QStringLiteral("à l'actif"), this);
  FActif->setObjectName(QStringLiteral("rbActif"));
  FPassif = new QRadioButton(QStringLiteral("au passif"), this);
  FPassif->setObjectName(QStringLiteral("rbPassif"));
  layout->addWidget(FActif);
  layout->addWidget(FPassif);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = FOk = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btOk"));
  // Cancel is connected through the box's rejected signal, and a preview already applied to the
  // book stays applied.
  FCancel = buttons->addButton(shared::LanguageText(1, "Annuler"), QDialogButtonBox::RejectRole);
  FCancel->setObjectName(QStringLiteral("btAnnuler"));
  // ApplyRole emits neither accepted nor rejected, so Apercu applies the settings and leaves the
  // dialog open.
  QPushButton* preview = FPreview = buttons->addButton(QStringLiteral("&Apercu"), QDialogButtonBox::ApplyRole);
  preview->setObjectName(QStringLiteral("btApercu"));
  FHelp = buttons->addButton(QStringLiteral("&Aide"), QDialogButtonBox::HelpRole);
  FHelp->setObjectName(QStringLiteral("btAide"));
  layout->addWidget(buttons);
  // Ok is wired to OkClick alone and not to the box's accepted signal, so the parameters are
  // applied before the dialog closes.
  connect(ok, &QPushButton::clicked, this, &TTrevixParamDlg::OkClick);
  connect(preview, &QPushButton::clicked, this, &TTrevixParamDlg::ApercuClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] { app::OpenHelpPage(QStringLiteral("trevix.html")); });
  const TTrevixParams p = TTrevixMode::ReadParams(book);
  // Language and country are stored from 1 while the boxes count from 0: language 1 selects the
  // first item.
  FLanguage->setCurrentIndex(p.Language - 1);
  FCountry->setCurrentIndex(p.Country - 1);
  FZeroRows->setChecked(p.ZeroRows);
  (p.Passif ? FPassif : FActif)->setChecked(true);
  // Traduire replaces the fixed French texts set above with texts from the language library.
  Traduire();
}

void TTrevixParamDlg::Traduire() {
  using shared::LanguageText;
  setWindowTitle(LanguageText(5975, "Paramètres Trevix"));
  FCapitalLabel->setText(LanguageText(5978, "Capital souscrit non appelé :"));
  FLanguageLabel->setText(LanguageText(5976, "&Traduire en :"));
  FCountryLabel->setText(LanguageText(5977, "&Choix du pays"));
  FOk->setText(LanguageText(5979, "&Ok"));
  FCancel->setText(LanguageText(5980, "Annuler"));
  FHelp->setText(LanguageText(5981, "&Aide"));
  FPreview->setText(LanguageText(5982, "&Apercu"));
  FZeroRows->setText(LanguageText(5983, "&Afficher les lignes ayant pour valeur 0"));
  FActif->setText(LanguageText(5984, "à l'actif"));
  FPassif->setText(LanguageText(5985, "au passif"));
}

TTrevixParams TTrevixParamDlg::Read() const {
  // The reverse of the constructor's mapping: box index 0 gives 1.
  return {FLanguage->currentIndex() + 1, FCountry->currentIndex() + 1, FZeroRows->isChecked(), FPassif->isChecked()};
}

void TTrevixParamDlg::ApercuClick() {
  // The book is refreshed only when ApplyParams returns true.
  if (TTrevixMode::ApplyParams(FBook, Read())) Refresh(FBook);
}

void TTrevixParamDlg::OkClick() {
  // OK applies the parameters exactly as the preview does, then accepts.
  ApercuClick();
  accept();
}

TKorvaInternetDlg::TKorvaInternetDlg(const QString& user, const QString& password, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TKorvaInternetDlg"));
  setWindowTitle(QStringLiteral("Accès Korva Internet"));
  auto* form = new QFormLayout(this);
  FUser = new QLineEdit(user, this);
  FPassword = new QLineEdit(password, this);
  FPassword->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Utilisateur :"), FUser);
  form->addRow(QStringLiteral("Mot de passe :"), FPassword);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(shared::LanguageText(1, "Annuler"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

TKorvaLogin KorvaInternetLogin() {
  // TTrevixMode calls this function when it needs credentials. It returns false on cancel, leaving
  // user and password as they were; otherwise it writes the edited texts back into them.
  return TTrevixMode::ReadKorvaInternetLogin([](QString& user, QString& password) {
    // The parent is the main window when that is a QWidget, otherwise there is none.
    TKorvaInternetDlg dialog(user, password, dynamic_cast<QWidget*>(app::MainWindow()));
    if (dialog.exec() != QDialog::Accepted) return false;
    user = dialog.User()->text();
    password = dialog.Password()->text();
    return true;
  });
}

void InstallVendorViewMenu(QWidget& window) {
  // Returns without a layout, since the bar is installed through it, or when the bar already
  // exists, so repeated calls add at most one menu.
  if (!window.layout() || window.findChild<QMenuBar*>(QStringLiteral("TrevixMenu"))) return;
  auto* bar = new QMenuBar(&window);
  bar->setObjectName(QStringLiteral("TrevixMenu"));
  QMenu* menu = bar->addMenu(QStringLiteral("&Trevix"));
  menu->setObjectName(QStringLiteral("Trevix1"));
  QAction* load = menu->addAction(QStringLiteral("&Charger une entreprise à partir de Korva©..."));
  load->setObjectName(QStringLiteral("MenuKorva32"));
  // Handlers capture the window by reference. Using the window as the connection context
  // disconnects them when the window is destroyed.
  QObject::connect(load, &QAction::triggered, &window, [&window] { LoadVendorCompanies(window); });
  QAction* internet = menu->addAction(QStringLiteral("Charger une entreprise par &Internet"));
  internet->setObjectName(QStringLiteral("ChargeruneentrepriseparInternet1"));
  QObject::connect(internet, &QAction::triggered, &window, [] { RunImportCommand(QStringLiteral("MenuKorva16")); });
  QAction* params = menu->addAction(QStringLiteral("Paramètres..."));
  params->setObjectName(QStringLiteral("Paramtres1"));
  QObject::connect(params, &QAction::triggered, &window, [&window] {
    if (const shared::TBookRef b = VendorBook()) {
      TTrevixParamDlg dialog(*b, &window);
      dialog.exec();
    }
  });
  // The hidden sub-menus of the language and the country format, radio items tagged 1..6.
  auto choices = [&](const QString& title, const char* prefix, const QStringList& items, void (*click)(QWidget&, int)) {
    QMenu* sub = menu->addMenu(title);
    // Only the sub-menu entry is hidden; its items still exist and are found by name.
    sub->menuAction()->setVisible(false);
    auto* group = new QActionGroup(sub);
    for (int i = 0; i < items.size(); ++i) {
      QAction* item = sub->addAction(items[i]);
      item->setObjectName(QString::fromLatin1(prefix) + QString::number(i + 1));
      item->setCheckable(true);
      group->addAction(item);
      QObject::connect(item, &QAction::triggered, sub, [&window, click, tag = i + 1] { click(window, tag); });
    }
  };
  choices(QStringLiteral("&Traduction en"), "Langue", TTrevixMode::Languages(), &LangueClick);
  choices(QStringLiteral("&Format du pays"), "Pays", TTrevixMode::Countries(), &PaysClick);
  QAction* show = menu->addAction(QStringLiteral("Afficher les lignes masquées"));
  show->setObjectName(QStringLiteral("ShowPresentationRows"));
  // Visible only in developer mode.
  show->setVisible(app::ShellFlags().DeveloperMode);
  QObject::connect(show, &QAction::triggered, &window, [] {
    if (const shared::TBookRef b = VendorBook()) TTrevixMode::ShowPresentationRows(*b);
  });
  window.layout()->setMenuBar(bar);
  // Translation runs last, once every item exists.
  TraduireMenus(window);
}

// Returns false when LoadKorvaCompanies does, leaving language and country as they were.
bool LoadVendorCompanies(QWidget& window) {
  TCompanyLoad load(VendorViewCompanyLoadHost(), vendor::VendorLibrary());
  if (!load.LoadKorvaCompanies(7, false, false)) return false;
  // The view speaks and formats as the country chosen for the load.
  const TTrevixMode::TCountryView view = TTrevixMode::ViewOfLoadedCountry(load.CountryText());
  // A zero in either field leaves that choice unchanged.
  if (view.Language > 0) LangueClick(window, view.Language);
  if (view.Country > 0) PaysClick(window, view.Country);
  // Posted rather than sent, so F3 is handled after the events the load left pending.
  SendF3(window, true);
  return true;
}

void OpenTrevix(QWidget* parent) {
  // The launcher starts the program in its folder, waits up to 10 seconds for it to start and then
  // without limit for it to finish. It returns -1 when the program never started, otherwise its
  // exit code. The wait blocks the calling thread until the process ends.
  const QString missing = TTrevixMode::LaunchVendorExport(true, [](const TTrevixMode::TLaunch& l) {
    QProcess process;
    process.setProgram(l.Program);
    process.setArguments(l.Arguments);
    process.setWorkingDirectory(l.Folder);
    process.start();
    if (!process.waitForStarted(10000)) return -1;
    process.waitForFinished(-1);
    return process.exitCode();
  });
  // An empty text means nothing is missing; otherwise the text is shown as a warning.
  if (!missing.isEmpty()) ui::MessageDlg(missing, ui::TMsgDlgType::mtWarning, ui::mbOK);
  (void)parent;
}

} // namespace zelvane::imports::forms
