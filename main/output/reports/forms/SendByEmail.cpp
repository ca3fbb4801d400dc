/*
 * Builds the dialog that sends a dossier by mail. A file-system model listing only directories
 * feeds the folder tree, and choosing a folder fills the list with the mailable dossiers found in
 * it. The recipient, copy, server and sender fields are read together into a TMailRequest, and
 * CanSendMail on that request decides whether the send button is enabled. Sending saves the
 * settings, may warn about an unsecured server and ask for a password, then passes the request to
 * SendDossierByMail with a status callback. FFolder, the folder currently listed, is shared by
 * ListFolder, GoToFolder and the model's load handler.
 */
#include "main/output/reports/forms/SendByEmail.h"
#include "platform/ui/FolderModel.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/XmlZelvane.h"
#include "main/dossier/Z6Dossier.h"
#include "main/output/reports/forms/FormLog.h"
#include "main/output/reports/forms/SendMailInfosDlg.h"
#include "main/shell/ShellFlags.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

namespace {

// The combo is editable and holds the recent addresses, but it starts blank so the user picks or
// types an address.
QComboBox* AddressList(QWidget* parent, const QStringList& recent) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->addItems(recent);
  box->setCurrentText(QString());
  return box;
}

} // namespace

TSendByEmail::TSendByEmail(QWidget* parent) : TZelvaneForm(parent ? parent : QApplication::activeWindow(), 370) {
  setObjectName(QStringLiteral("SendByEmail"));
  setWindowTitle(shared::LanguageText(8486, "Envoyer un dossier par Email"));
  LogPath = MailLogPath();
  // These hooks are public so callers can replace them; the defaults open a password prompt and
  // the information dialog.
  AskPassword = [this] {
    return QInputDialog::getText(this, windowTitle(), shared::LanguageText(8487, "Mot de passe de %1 :").arg(ebUtilisateur->text()), QLineEdit::Password);
  };
  ShowInfos = [this] {
    TSendMailInfosDlg infos(this);
    infos.exec();
  };
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(shared::LanguageText(8488, "Sélectionnez un dossier ZELVANE à envoyer par Email :"), this));
  FFolders = ui::NewFolderModel(this);
  FFolders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  FFolders->setRootPath(QStringLiteral("/"));
  StShellTreeView1 = new QTreeView(this);
  StShellTreeView1->setModel(FFolders);
  // Columns 1 to 3 of the file-system model (size, type, date) are hidden, leaving only folder
  // names.
  for (int c = 1; c < 4; ++c) StShellTreeView1->hideColumn(c);
  StShellTreeView1->setHeaderHidden(true);
  ListeDossiers = new QTreeWidget(this);
  ListeDossiers->setRootIsDecorated(false);
  ListeDossiers->setHeaderLabels({shared::LanguageText(8489, "Dossier"), shared::LanguageText(8490, "Consultant")});
  ListeDossiers->setSelectionMode(QAbstractItemView::SingleSelection);
  ListeDossiers->setColumnWidth(0, 240);
  auto* files = new QHBoxLayout;
  files->addWidget(StShellTreeView1, 1);
  files->addWidget(ListeDossiers, 1);
  layout->addLayout(files, 1);

  // Recent addresses come from the mail log at LogPath, read once here, and feed both address
  // combos.
  const QStringList recent = RecentAddresses(ReadMailLog(LogPath));
  const TMailSettings settings = ReadMailSettings();
  cbDestinataire = AddressList(this, recent);
  ComboBox1 = AddressList(this, recent);
  ebExpediteur = new QLineEdit(settings.Sender, this);
  ebSMTP = new QLineEdit(settings.Server, this);
  ebPort = new QLineEdit(settings.Port, this);
  cbSecurite = new QComboBox(this);
  // The stored choice stays the item's data ("Aucune" in every language); the shown one is translated.
  for (const QString& choice : MailSecurityChoices())
    cbSecurite->addItem(net::SmtpSecurityOf(choice) == net::TSmtpSecurity::None ? shared::LanguageText(9130, "Aucune") : choice, choice);
  // findData gives -1 when the stored security is not among the choices; std::max turns that into
  // the first item.
  cbSecurite->setCurrentIndex(std::max(0, cbSecurite->findData(settings.Security)));
  ebUtilisateur = new QLineEdit(settings.User, this);
  ebSujet = new QLineEdit(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setMaximumHeight(90);
  auto* form = new QFormLayout;
  form->addRow(shared::LanguageText(8491, "Destinataire :"), cbDestinataire);
  form->addRow(shared::LanguageText(8492, "Copie à :"), ComboBox1);
  form->addRow(shared::LanguageText(8493, "Expéditeur :"), ebExpediteur);
  auto* server = new QHBoxLayout;
  server->addWidget(ebSMTP, 1);
  server->addWidget(new QLabel(shared::LanguageText(8494, "Port SMTP :"), this));
  server->addWidget(ebPort);
  server->addWidget(new QLabel(shared::LanguageText(8495, "Sécurité :"), this));
  server->addWidget(cbSecurite);
  form->addRow(shared::LanguageText(8496, "Serveur SMTP :"), server);
  form->addRow(shared::LanguageText(8497, "Utilisateur (facultatif) :"), ebUtilisateur);
  form->addRow(shared::LanguageText(8498, "Sujet : "), ebSujet);
  form->addRow(shared::LanguageText(8499, "Texte du message (facultatif) :"), Memo1);
  layout->addLayout(form);

  Button1 = new QPushButton(shared::LanguageText(8500, "Envoyer"), this);
  // The button stays disabled until UpdateSendButton finds a request that can be sent.
  Button1->setEnabled(false);
  Button2 = new QPushButton(shared::LanguageText(8403, "&Fermer"), this);
  Button3 = new QPushButton(QStringLiteral("Log..."), this);
  // The log button shows only when the MakerSite flag is set.
  Button3->setVisible(app::ShellFlags().MakerSite);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addWidget(btAide());
  layout->addLayout(buttons);
  Gauge = new QProgressBar(this);
  // A range of 0 to 1 is idle; Button1Click sets 0 to 0, which makes the bar a busy indicator
  // during sending.
  Gauge->setRange(0, 1);
  Gauge->setEnabled(false);
  Gauge->setMaximumWidth(120);
  StatusText = new QLabel(this);
  StatusText->setToolTip(shared::LanguageText(8501, "Cliquez ici pour accéder à la fiche d'identité du dossier"));
  auto* status = new QHBoxLayout;
  status->addWidget(Gauge);
  status->addWidget(StatusText, 1);
  layout->addLayout(status);

  // The model reads folders in the background: the tree reaches the folder shown as they come.
  connect(FFolders, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    // The handler only reacts to loads on the way to FFolder: with FFolder "/home/a/docs", a load
    // of "/home/a" passes because "/home/a/docs/" starts with it.
    if (FFolder.isEmpty() || !(FFolder + QLatin1Char('/')).startsWith(loaded)) return;
    const QModelIndex index = FFolders->index(FFolder);
    if (!index.isValid()) return;
    // The index is set only when it differs, because setting it fires currentChanged and relists
    // the folder.
    if (StShellTreeView1->currentIndex() != index) StShellTreeView1->setCurrentIndex(index);
    // Every ancestor is expanded so the selected folder is visible in the tree.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) StShellTreeView1->expand(parent);
    StShellTreeView1->scrollTo(index, QAbstractItemView::PositionAtCenter);
  });
  connect(StShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { ListFolder(FFolders->filePath(index)); });
  connect(ListeDossiers, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Selecting a dossier overwrites the subject with the dossier's default, so FillFromLog sets
    // its subject afterwards.
    if (const QString file = SelectedDossier(); !file.isEmpty()) ebSujet->setText(DossierMailSubject(file));
    UpdateSendButton();
  });
  // Only recipient, copy, sender, server and port edits recheck the button; user, security,
  // subject and message do not.
  for (QComboBox* box : {cbDestinataire, ComboBox1}) connect(box, &QComboBox::editTextChanged, this, &TSendByEmail::UpdateSendButton);
  for (QLineEdit* edit : {ebExpediteur, ebSMTP, ebPort}) connect(edit, &QLineEdit::textChanged, this, &TSendByEmail::UpdateSendButton);
  connect(Button1, &QPushButton::clicked, this, &TSendByEmail::Button1Click);
  // Closing saves the server settings even when nothing was sent.
  connect(Button2, &QPushButton::clicked, this, [this] {
    SaveSettings();
    reject();
  });
  connect(Button3, &QPushButton::clicked, this, [this] {
    TFormLog log(ReadMailLog(LogPath), this);
    log.RowClicked = [this](const TMailLogLine& line) { FillFromLog(line); };
    log.exec();
  });

  const QString current = dossier::DossierState().CurrentDossierFile;
  // The dialog starts in the current dossier's folder, or in the home folder when no dossier is
  // open.
  GoToFolder(current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath());
  resize(760, 600);
  FormCreate();
}

void TSendByEmail::showEvent(QShowEvent* e) {
  TZelvaneForm::showEvent(e);
  // The information dialog appears at most once per dialog instance, and only while the server or
  // the port is blank.
  if (!FInfosAsked && (ebSMTP->text().trimmed().isEmpty() || ebPort->text().trimmed().isEmpty())) {
    FInfosAsked = true;
    // A zero-delay timer opens it from the event loop, after this dialog has appeared.
    QTimer::singleShot(0, this, [this] {
      if (ShowInfos) ShowInfos();
    });
  }
}

bool TSendByEmail::GoToFolder(const QString& folder) {
  // An empty path or a path that is not a directory returns false and changes nothing.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  const QString path = QFileInfo(folder).absoluteFilePath();
  ListFolder(path);
  const QModelIndex index = FFolders->index(path); // valid once the model has read the folders above
  // When the index is not yet valid, the directoryLoaded handler selects the folder later, because
  // ListFolder has already set FFolder.
  if (index.isValid()) {
    StShellTreeView1->setCurrentIndex(index);
    StShellTreeView1->scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
  return true;
}

void TSendByEmail::ListFolder(const QString& folder) {
  // Asking for the folder already listed keeps the list and its selection, which also ends the
  // relisting when GoToFolder moves the tree's current index.
  if (folder == FFolder) return;
  FFolder = folder;
  ListeDossiers->clear();
  // Only readable files are taken, sorted by name without regard to case.
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : entries) {
    if (!IsMailableDossier(f.fileName())) continue;
    QString consultant;
    try {
      // A dossier that cannot be opened is still listed, with an empty consultant.
      consultant = dossier::TZ6Dossier(f.absoluteFilePath()).Consultant;
    } catch (...) {
    }
    auto* item = new QTreeWidgetItem(ListeDossiers, {f.fileName(), consultant});
    // Column 0 shows only the file name; the full path, kept in UserRole, is what SelectedDossier
    // returns.
    item->setData(0, Qt::UserRole, f.absoluteFilePath());
  }
  // The list changed, so the send button is checked again.
  UpdateSendButton();
}

bool TSendByEmail::SelectDossier(const QString& fileName) {
  // The first item whose column-0 name matches exactly is selected, and the list scrolls to it.
  for (int i = 0; i < ListeDossiers->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = ListeDossiers->topLevelItem(i); item->text(0) == fileName) {
      ListeDossiers->setCurrentItem(item);
      ListeDossiers->scrollToItem(item);
      return true;
    }
  return false;
}

QString TSendByEmail::SelectedDossier() const {
  const QList<QTreeWidgetItem*> items = ListeDossiers->selectedItems();
  // The list allows single selection only, so the first selected item is the selection; none gives
  // an empty string.
  return items.isEmpty() ? QString() : items.front()->data(0, Qt::UserRole).toString();
}

TMailRequest TSendByEmail::Request() const {
  TMailRequest r;
  r.DossierFile = SelectedDossier();
  r.Recipient = cbDestinataire->currentText();
  r.Copy = ComboBox1->currentText();
  r.Subject = ebSujet->text();
  r.Message = Memo1->toPlainText();
  // The server fields are trimmed, but recipient, copy, subject and message are taken as typed.
  // Security is the item's stored data, not the translated text shown.
  r.Settings = TMailSettings{ebSMTP->text().trimmed(), ebPort->text().trimmed(), ebExpediteur->text().trimmed(), cbSecurite->currentData().toString(),
                             ebUtilisateur->text().trimmed()};
  r.CaFile = CaFile;
  return r;
}

// A full request is built on every relevant edit, just to test whether it can be sent.
void TSendByEmail::UpdateSendButton() { Button1->setEnabled(CanSendMail(Request())); }

void TSendByEmail::SaveSettings() const { WriteMailSettings(Request().Settings); }

void TSendByEmail::Button1Click() {
  TMailRequest r = Request();
  if (!CanSendMail(r)) return;
  // Settings are saved before the warning and the password prompt, so they are kept even if either
  // is cancelled.
  SaveSettings();
  if (net::SmtpSecurityOf(r.Settings.Security) == net::TSmtpSecurity::None &&
      ui::MessageDlg(shared::LanguageText(9131, net::ClearTextMailWarning(QStringLiteral("%1"))).arg(r.Settings.Server) + shared::LanguageText(8502, "\rEnvoyer quand même ?"), ui::TMsgDlgType::mtWarning,
                     ui::mbOKCancel) != ui::mrOk)
    return;
  // A password is asked for only when a user name is set; an empty answer, which means cancel,
  // stops the sending.
  if (!r.Settings.User.isEmpty()) {
    r.Password = AskPassword ? AskPassword() : QString();
    if (r.Password.isEmpty()) return;
  }
  ui::TWaitCursor wait;
  Gauge->setEnabled(true);
  Gauge->setRange(0, 0);
  const TMailOutcome out = SendDossierByMail(r, LogPath, [this](const QString& text) {
    StatusText->setText(text);
    // Processing events without user input lets the status text repaint while sending blocks,
    // without letting clicks through.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  Gauge->setRange(0, 1);
  Gauge->setEnabled(false);
  // Nothing is shown when Error is empty. When Error is set, the status reads "finished" only if
  // Sent is also true; otherwise it is cleared.
  if (!out.Error.isEmpty()) {
    StatusText->setText(out.Sent ? shared::LanguageText(8503, " Envoi du message terminé !") : QString());
    ui::MessageDlg(out.Error, ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

void TSendByEmail::FillFromLog(const TMailLogLine& line) {
  // These fields are filled before the folder is looked up, so they are kept even when the folder
  // no longer exists.
  cbDestinataire->setCurrentText(line.Recipient);
  ComboBox1->setCurrentText(line.Copy);
  Memo1->setPlainText(line.Message);
  if (!GoToFolder(line.Folder)) {
    ui::MessageDlg(shared::LanguageText(8504, "Le répertoire \"%1\" n'existe plus").arg(line.Folder), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // A missing dossier is reported, but the logged subject is still put back.
  if (!SelectDossier(line.Dossier))
    ui::MessageDlg(shared::LanguageText(8505, "Le dossier \"%1\" n'existe plus").arg(line.Dossier), ui::TMsgDlgType::mtError, ui::mbOK);
  ebSujet->setText(line.Subject); // after the selection, which sets its own subject
}

void ShowSendByEmail(QWidget* parent) {
  TSendByEmail dialog(parent);
  dialog.exec();
}

} // namespace zelvane::reports::forms
