#include "main/imports/forms/TrevixForms.h"

#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/shell/HelpPages.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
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
  form->addRow(QStringLiteral("&Traduire en :"), FLanguage);
  form->addRow(QStringLiteral("&Choix du pays"), FCountry);
  layout->addLayout(form);
  FZeroRows = new QCheckBox(QStringLiteral("&Afficher les lignes ayant pour valeur 0"), this);
  FZeroRows->setObjectName(QStringLiteral("cbLignesNulles"));
  layout->addWidget(FZeroRows);
  layout->addWidget(new QLabel(QStringLiteral("Capital souscrit non appelé :"), this));
  FActif = new QRadioButton(QStringLiteral("à l'actif"), this);
  FActif->setObjectName(QStringLiteral("rbActif"));
  FPassif = new QRadioButton(QStringLiteral("au passif"), this);
  FPassif->setObjectName(QStringLiteral("rbPassif"));
  layout->addWidget(FActif);
  layout->addWidget(FPassif);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btOk"));
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  QPushButton* preview = buttons->addButton(QStringLiteral("&Apercu"), QDialogButtonBox::ApplyRole);
  preview->setObjectName(QStringLiteral("btApercu"));
  buttons->addButton(QStringLiteral("&Aide"), QDialogButtonBox::HelpRole);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &TTrevixParamDlg::OkClick);
  connect(preview, &QPushButton::clicked, this, &TTrevixParamDlg::ApercuClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] { app::OpenHelpPage(QStringLiteral("trevix.html")); });
  const TTrevixParams p = TTrevixMode::ReadParams(book);
  FLanguage->setCurrentIndex(p.Language - 1);
  FCountry->setCurrentIndex(p.Country - 1);
  FZeroRows->setChecked(p.ZeroRows);
  (p.Passif ? FPassif : FActif)->setChecked(true);
}

TTrevixParams TTrevixParamDlg::Read() const {
  return {FLanguage->currentIndex() + 1, FCountry->currentIndex() + 1, FZeroRows->isChecked(), FPassif->isChecked()};
}

void TTrevixParamDlg::ApercuClick() {
  if (TTrevixMode::ApplyParams(FBook, Read())) Refresh(FBook);
}

void TTrevixParamDlg::OkClick() {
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
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

TKorvaLogin KorvaInternetLogin() {
  return TTrevixMode::ReadKorvaInternetLogin([](QString& user, QString& password) {
    TKorvaInternetDlg dialog(user, password, dynamic_cast<QWidget*>(app::MainWindow()));
    if (dialog.exec() != QDialog::Accepted) return false;
    user = dialog.User()->text();
    password = dialog.Password()->text();
    return true;
  });
}

void InstallVendorViewMenu(QWidget& window) {
  if (!window.layout() || window.findChild<QMenuBar*>(QStringLiteral("TrevixMenu"))) return;
  auto* bar = new QMenuBar(&window);
  bar->setObjectName(QStringLiteral("TrevixMenu"));
  QMenu* menu = bar->addMenu(QStringLiteral("&Trevix"));
  auto book = [] { return shared::GetBookByIndex(shared::biVendorView); };
  QAction* load = menu->addAction(QStringLiteral("&Charger une entreprise à partir de Korva©..."));
  load->setObjectName(QStringLiteral("MenuKorva32"));
  QObject::connect(load, &QAction::triggered, &window, [] {
    static TShellCompanyLoadHost host(7);
    TCompanyLoad loadCompanies(host, vendor::VendorLibrary());
    loadCompanies.LoadKorvaCompanies(7, false, false);
  });
  QAction* internet = menu->addAction(QStringLiteral("Charger une entreprise par &Internet"));
  internet->setObjectName(QStringLiteral("ChargeruneentrepriseparInternet1"));
  QObject::connect(internet, &QAction::triggered, &window, [] { RunImportCommand(QStringLiteral("MenuKorva16")); });
  QAction* params = menu->addAction(QStringLiteral("Paramètres..."));
  params->setObjectName(QStringLiteral("Paramtres1"));
  QObject::connect(params, &QAction::triggered, &window, [&window, book] {
    if (const shared::TBookRef b = book()) {
      TTrevixParamDlg dialog(*b, &window);
      dialog.exec();
    }
  });
  // The hidden sub-menus of the language and the country format.
  auto choices = [&](const QString& title, const QStringList& items, bool (*set)(sheet::TBook&, int)) {
    QMenu* sub = menu->addMenu(title);
    sub->menuAction()->setVisible(false);
    auto* group = new QActionGroup(sub);
    for (int i = 0; i < items.size(); ++i) {
      QAction* item = sub->addAction(items[i]);
      item->setCheckable(true);
      group->addAction(item);
      QObject::connect(item, &QAction::triggered, sub, [book, set, tag = i + 1] {
        if (const shared::TBookRef b = book(); b && set(*b, tag)) Refresh(*b);
      });
    }
  };
  choices(QStringLiteral("&Traduction en"), TTrevixMode::Languages(), &TTrevixMode::SetVendorLanguage);
  choices(QStringLiteral("&Format du pays"), TTrevixMode::Countries(), &TTrevixMode::SetVendorCountry);
  QAction* show = menu->addAction(QStringLiteral("Afficher les lignes masquées"));
  show->setObjectName(QStringLiteral("ShowPresentationRows"));
  show->setVisible(app::ShellFlags().DeveloperMode);
  QObject::connect(show, &QAction::triggered, &window, [book] {
    if (const shared::TBookRef b = book()) TTrevixMode::ShowPresentationRows(*b);
  });
  window.layout()->setMenuBar(bar);
}

void OpenTrevix(QWidget* parent) {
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
  if (!missing.isEmpty()) ui::MessageDlg(missing, ui::TMsgDlgType::mtWarning, ui::mbOK);
  (void)parent;
}

} // namespace zelvane::imports::forms
