#include "expert/app/FrmEnregistrerSous.h"
#include "platform/ui/FolderModel.h"

#include "expert/engine/ExpertDefs.h"
#include "expert/note/NoteMailer.h"
#include "expert/note/NoteSaver.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FolderTreeFollow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelvane::expert {

namespace {

const QString kSection = QStringLiteral("EnregistrerSous");

} // namespace

TfrmEnregistrerSous::TfrmEnregistrerSous(richtext::TRichTextDocument& note, const QString& nomDossier, const QString& iniPath, QWidget* parent)
    : QDialog(parent), FNote(note), FIni(iniPath) {
  setWindowTitle(QStringLiteral("Enregistrer sous..."));
  auto* lay = new QVBoxLayout(this);

  lay->addWidget(new QLabel(QStringLiteral("1. Sélectionner le répertoire cible")));
  auto* arbres = new QHBoxLayout;
  FDossiers = ui::NewFolderModel(this);
  FDossiers->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  // The whole file system, opened on the start folder as its rows come.
  FArbre = new QTreeView;
  FArbre->setObjectName(QStringLiteral("TreeViewDirectory"));
  FArbre->setModel(FDossiers);
  FArbre->setRootIndex(FDossiers->setRootPath(QStringLiteral("/")));
  FSuivi = new ui::TFolderTreeFollow(*FArbre, *FDossiers);
  for (int c = 1; c < FDossiers->columnCount(); ++c) FArbre->hideColumn(c);
  FArbre->header()->hide();
  FFichiers = ui::NewFolderModel(this);
  FFichiers->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  FFichiers->setNameFilters({QStringLiteral("*.doc"), QStringLiteral("*.pdf"), QStringLiteral("*.rtf"), QStringLiteral("*.zip"), QStringLiteral("*.run")});
  FFichiers->setNameFilterDisables(false);
  FListe = new QTreeView;
  FListe->setModel(FFichiers);
  FListe->setRootIsDecorated(false);
  arbres->addWidget(FArbre, 1);
  arbres->addWidget(FListe, 2);
  lay->addLayout(arbres, 1);

  auto* champs = new QFormLayout;
  EditChemin = new QLineEdit;
  EditName = new QLineEdit(QStringLiteral("Rapport d'analyse ") + nomDossier);
  champs->addRow(QStringLiteral("2. Vous pouvez compléter le chemin d'accès"), EditChemin);
  champs->addRow(QStringLiteral("3. Nom du fichier"), EditName);
  lay->addLayout(champs);

  auto* format = new QGroupBox(QStringLiteral("4. Choisir le Format"));
  auto* lf = new QVBoxLayout(format);
  const char* noms[3] = {"Document Word (.doc)", "Document Acrobat PDF (.pdf)", "Document Rich Text Format (.rtf)"};
  for (int i = 0; i < 3; ++i) {
    Formats[i] = new QRadioButton(QString::fromUtf8(noms[i]));
    lf->addWidget(Formats[i]);
  }
  Formats[0]->setChecked(true);
  CheckBoxComp = new QCheckBox(QStringLiteral("Compressé (.zip)"));
  CheckBoxAutoDecomp = new QCheckBox(QStringLiteral("Autodécompressible (.run)"));
  CheckBoxAutoDecomp->setEnabled(false);
  connect(CheckBoxComp, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) CheckBoxAutoDecomp->setChecked(false);
    CheckBoxAutoDecomp->setEnabled(on);
  });
  lf->addWidget(CheckBoxComp);
  lf->addWidget(CheckBoxAutoDecomp);
  lay->addWidget(format);

  const ini::TIniFile ini(FIni);
  CheckBoxMail = new QCheckBox(QStringLiteral("5. Envoyer par email (facultatif)"));
  lay->addWidget(CheckBoxMail);
  FMail = new QWidget;
  auto* lm = new QFormLayout(FMail);
  FExpediteur = new QLineEdit(ini.ReadString(kSection, QStringLiteral("Edit1"), QString()));
  FExpediteur->setToolTip(QStringLiteral("Entrez l'email de l'expéditeur et pas son nom."));
  connect(FExpediteur, &QLineEdit::editingFinished, this, [this] {
    if (!FExpediteur->text().isEmpty() && !FExpediteur->text().contains(QLatin1Char('@'))) {
      ui::ShowMessage(QStringLiteral("L'expéditeur doit contenir une adresse email valide (contenant @), et pas un nom de personne"));
      FExpediteur->setFocus();
    }
  });
  FDestinataires = new QLineEdit(ini.ReadString(kSection, QStringLiteral("Edit2"), QString()));
  FDestinataires->setToolTip(QStringLiteral("Adresses des destinataires, séparées par des « ; »"));
  FSujet = new QLineEdit;
  FMessage = new QPlainTextEdit;
  FServeur = new QLineEdit(ini.ReadString(kSection, QStringLiteral("Edit4"), QString()));
  FPort = new QLineEdit(ini.ReadString(kSection, QStringLiteral("Edit5"), QStringLiteral("25")));
  lm->addRow(QStringLiteral("Expéditeur :"), FExpediteur);
  lm->addRow(QStringLiteral("Destinataire :"), FDestinataires);
  lm->addRow(QStringLiteral("Sujet :"), FSujet);
  lm->addRow(QStringLiteral("Message :"), FMessage);
  lm->addRow(QStringLiteral("Serveur SMTP"), FServeur);
  lm->addRow(QStringLiteral("Port"), FPort);
  FMail->setVisible(false);
  connect(CheckBoxMail, &QCheckBox::toggled, FMail, &QWidget::setVisible);
  lay->addWidget(FMail);

  FProgression = new QLabel;
  FProgression->setVisible(false);
  lay->addWidget(FProgression);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch(1);
  FOk = new QPushButton(QStringLiteral("OK"));
  FOk->setDefault(true);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"));
  boutons->addWidget(FOk);
  boutons->addWidget(annuler);
  lay->addLayout(boutons);
  connect(FOk, &QPushButton::clicked, this, [this] {
    if (Ok()) accept();
  });
  connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(EditName, &QLineEdit::textChanged, this, &TfrmEnregistrerSous::Actualise);

  auto dossier = [this](const QString& chemin) {
    EditChemin->setText(chemin);
    FListe->setRootIndex(FFichiers->setRootPath(chemin));
  };
  connect(FArbre, &QTreeView::clicked, this, [this, dossier](const QModelIndex& i) { dossier(FDossiers->filePath(i)); });
  connect(FListe, &QTreeView::clicked, this, [this](const QModelIndex& i) {
    const QFileInfo f = FFichiers->fileInfo(i);
    EditChemin->setText(f.isDir() ? f.absoluteFilePath() : f.absolutePath());
    EditName->setText(f.isDir() ? QString() : f.completeBaseName());
  });
  const QString depart = TEnregistrement::DossierDepart();
  dossier(depart);
  FSuivi->Follow(depart);
  resize(760, 620);
  Actualise();
}

void TfrmEnregistrerSous::Actualise() {
  FOk->setEnabled(!EditName->text().trimmed().isEmpty());
}

TEnregistrement TfrmEnregistrerSous::Choix() const {
  TEnregistrement e;
  e.Chemin = EditChemin->text();
  e.Nom = EditName->text();
  for (int i = 0; i < 3; ++i)
    if (Formats[i]->isChecked()) e.Format = i;
  e.Zip = CheckBoxComp->isChecked();
  e.AutoExtractible = e.Zip && CheckBoxAutoDecomp->isChecked();
  return e;
}

void TfrmEnregistrerSous::Etape(const QString& texte) {
  FProgression->setText(QStringLiteral("Etape %1").arg(++FEtape) + texte);
  FProgression->setVisible(true);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfrmEnregistrerSous::Ok() {
  const TEnregistrement e = Choix();
  FEtape = 0;
  Etape(QStringLiteral(" : Préparation de la sauvegarde"));
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TFin {
    TfrmEnregistrerSous* D;
    ~TFin() {
      D->setEnabled(true);
      D->FProgression->setText(QStringLiteral("Opération terminée"));
      D->FProgression->setVisible(false);
      QApplication::restoreOverrideCursor();
    }
  } fin{this};

  const QString question = e.QuestionEcrasement();
  if (!question.isEmpty() && ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk) return false;

  Etape(QStringLiteral(" : Enregistrement du fichier..."));
  TNoteSaver saver;
  if (!saver.Save(FNote, e.Document())) {
    ui::MessageDlg(saver.Error(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  TEnregistrement::RetientDossier(QFileInfo(e.Document()).absolutePath());
  QString envoi = e.Document();
  if (e.Zip) {
    Etape(QStringLiteral(" : compression du fichier..."));
    if (e.AutoExtractible) Etape(QStringLiteral(" : génération du fichier auto-extractible..."));
    envoi = saver.Pack(e.Document(), e.AutoExtractible, Defs().LangueCourante);
    if (envoi.isEmpty()) {
      ui::MessageDlg(saver.Error(), ui::TMsgDlgType::mtError, ui::mbOK);
      return true; // the document itself is saved
    }
  }
  ini::TIniFile ini(FIni);
  ini.WriteString(kSection, QStringLiteral("Edit1"), FExpediteur->text());
  ini.WriteString(kSection, QStringLiteral("Edit2"), FDestinataires->text());
  ini.WriteString(kSection, QStringLiteral("Edit4"), FServeur->text());
  ini.WriteString(kSection, QStringLiteral("Edit5"), FPort->text());
  if (CheckBoxMail->isChecked()) {
    Etape(QStringLiteral(" : Connexion en cours..."));
    TNoteMail mail;
    mail.Host = FServeur->text().trimmed();
    bool ok = false;
    mail.Port = FPort->text().trimmed().toInt(&ok);
    if (!ok) mail.Port = 25;
    mail.From = FExpediteur->text().trimmed();
    mail.To = FDestinataires->text();
    mail.Subject = FSujet->text();
    mail.Body = FMessage->toPlainText();
    Etape(QStringLiteral(" : Envoi du fichier par email..."));
    const net::TNetResult r = TNoteMailer::Send(mail, envoi, true);
    ui::MessageDlg(r.Ok ? TNoteMailer::kFichierEnvoye : r.Error, r.Ok ? ui::TMsgDlgType::mtInformation : ui::TMsgDlgType::mtError, ui::mbOK);
  }
  return true;
}

} // namespace zelvane::expert
