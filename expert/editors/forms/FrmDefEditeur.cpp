#include "expert/editors/forms/FrmDefEditeur.h"

#include "expert/editors/forms/Editeurs.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DropDownList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

namespace {
// Windows colour references of the colour boxes.
const std::pair<const char*, int> kCouleurs[] = {{"Noir", 0x000000}, {"Bleu marine", 0x800000}, {"Bleu", 0xFF0000}, {"Rouge", 0x0000FF},
                                                 {"Vert", 0x008000}, {"Gris", 0x808080},       {"Blanc", 0xFFFFFF}, {"Jaune", 0x00FFFF}};
QComboBox* BoiteCouleurs(QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const auto& [nom, couleur] : kCouleurs) box->addItem(QString::fromUtf8(nom), couleur);
  return box;
}
// The whole content replaced by a definition's RTF.
void Charge(richtext::TRichTextDocument& d, const QString& rtf) {
  d.RichTextClear();
  d.SetSelStart(0);
  if (!rtf.isEmpty()) d.SetRTFSelText(rtf.toLatin1());
  d.SetSelStart(0);
}
} // namespace

TfrmLanguage::TfrmLanguage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmLanguage"));
  setWindowTitle(QStringLiteral("Ajouter une Langue"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Langue à Ajouter (Chaine de 3 caracteres dont la première en majuscule)"), this));
  layout->addWidget(new QLabel(QStringLiteral("Exemples : Fra , Eng , Ger ..."), this));
  EditLanguage_String = new QLineEdit(this);
  layout->addWidget(EditLanguage_String);
  auto* boutons = new QHBoxLayout;
  auto* ajouter = new QPushButton(QStringLiteral("Ajouter"), this);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), this);
  boutons->addWidget(ajouter);
  boutons->addWidget(annuler);
  layout->addLayout(boutons);
  connect(ajouter, &QPushButton::clicked, this, &QDialog::accept);
  connect(annuler, &QPushButton::clicked, this, [this] {
    EditLanguage_String->clear();
    reject();
  });
}

QString TfrmLanguage::Code() const { return EditLanguage_String->text(); }

TfrmDefEditeur::TfrmDefEditeur(TEditeurs& editeurs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint), FEditeurs(editeurs), FEditeur(editeurs.Base()) {
  setObjectName(QStringLiteral("TfrmDefEditeur"));
  setWindowTitle(QStringLiteral("Editeur de définitions v2.75"));
  QMenu* fichier = menuBar()->addMenu(QStringLiteral("Fichier"));
  fichier->addAction(QStringLiteral("Sauvegarder"), QKeySequence(QStringLiteral("Ctrl+S")), this, [this] { Sauvegarder1Click(); });
  fichier->addAction(QStringLiteral("Sortir"), this, &QWidget::close);
  QMenu* langue = menuBar()->addMenu(QStringLiteral("Langue"));
  langue->addAction(QStringLiteral("Ajout d'une langue"), this, &TfrmDefEditeur::Ajoutdunelangue1Click);
  langue->addAction(QStringLiteral("Suppression de la langue d'édition"), this, &TfrmDefEditeur::ButtonDeleteLanguage2Click);

  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  auto* l1 = new QHBoxLayout;
  l1->addWidget(new QLabel(QStringLiteral("Choix de la langue à afficher"), centre));
  FLangue = new QComboBox(centre);
  l1->addWidget(FLangue);
  l1->addStretch();
  layout->addLayout(l1);
  FRead = new richtext::TRichTextEditor(centre);
  auto* statusRead = new richtext::TRichTextStatusBar(centre);
  FRead->SetStatusBarHandle(statusRead);
  layout->addWidget(FRead, 1);
  layout->addWidget(statusRead);
  auto* listes = new QSplitter(centre);
  listes->setStyleSheet(QStringLiteral("QSplitter::handle { background: blue; }"));
  FFacteurs = new ui::TDropDownList(listes);
  FFacteurs->setObjectName(QStringLiteral("ComboBoxFacteur"));
  FElementaires = new ui::TDropDownList(listes);
  FElementaires->setObjectName(QStringLiteral("ComboBoxElementaire"));
  layout->addWidget(listes);
  auto* bar = new richtext::TRichTextButtonBar(centre);
  layout->addWidget(bar);
  auto* ruler = new richtext::TRichTextRuler(centre);
  layout->addWidget(ruler);
  FWrite = new richtext::TRichTextEditor(centre);
  auto* statusWrite = new richtext::TRichTextStatusBar(centre);
  FWrite->SetButtonBarHandle(bar);
  FWrite->SetRulerHandle(ruler);
  FWrite->SetStatusBarHandle(statusWrite);
  layout->addWidget(FWrite, 1);
  layout->addWidget(statusWrite);
  auto* l2 = new QHBoxLayout;
  l2->addWidget(new QLabel(QStringLiteral("Choix de la langue à modifier"), centre));
  FLangue2 = new QComboBox(centre);
  l2->addWidget(FLangue2);
  auto* supprimer = new QPushButton(QStringLiteral("Supprimer cette langue"), centre);
  l2->addWidget(supprimer);
  FCouleur = BoiteCouleurs(centre);
  FFond = BoiteCouleurs(centre);
  FFond->setCurrentIndex(6);
  l2->addWidget(FCouleur);
  l2->addWidget(FFond);
  l2->addStretch();
  layout->addLayout(l2);
  setCentralWidget(centre);
  for (richtext::TRichTextEditor* t : {FRead, FWrite}) {
    t->Document().SetViewMode(0);
    t->Document().SetPageMarginL(100);
    t->Document().SetPageMarginR(100);
  }
  FRead->Document().SetReadOnly(true);

  connect(supprimer, &QPushButton::clicked, this, &TfrmDefEditeur::ButtonDeleteLanguage2Click);
  connect(&FWrite->Document(), &richtext::TRichTextDocument::Changed, this, [this] {
    if (!FRemplit) FEditeur.TexteChange();
  });
  connect(FCouleur, qOverload<int>(&QComboBox::activated), this, [this] { FWrite->Document().SetForeColor(FCouleur->currentData().toInt()); });
  connect(FFond, qOverload<int>(&QComboBox::activated), this, [this] { FWrite->Document().SetTextBkColor(FFond->currentData().toInt()); });
  connect(FLangue, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    FEditeur.ChoisitAffiche(i);
    Refresh_Read();
  });
  connect(FLangue2, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    if (FEditeur.TexteModifie() &&
        ui::MessageDlg(QStringLiteral("Voulez-vous sauvegarder les modifications ?"), ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
      FEditeur.Save_Write(RtfEdition());
    FEditeur.ChoisitEdition(i);
    Refresh_Write();
  });
  connect(FFacteurs, qOverload<int>(&QComboBox::activated), this, &TfrmDefEditeur::ComboBoxFacteurChange);
  connect(FElementaires, qOverload<int>(&QComboBox::activated), this, &TfrmDefEditeur::ComboBoxElementaireChange);
  Init();
}

void TfrmDefEditeur::Init() {
  QString error;
  if (!FEditeur.Init(error)) ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
  RemplitLangues();
  QStringList f = FEditeur.Facteurs(), e = FEditeur.Elementaires();
  f.sort(Qt::CaseInsensitive);
  e.sort(Qt::CaseInsensitive);
  FFacteurs->clear();
  FFacteurs->addItems(f);
  FElementaires->clear();
  FElementaires->addItems(e);
  if (!f.isEmpty()) ChangeObjet(f.first(), true, QString());
}

void TfrmDefEditeur::RemplitLangues() {
  FLangue->clear();
  FLangue2->clear();
  FLangue->addItems(FEditeur.Langues());
  FLangue2->addItems(FEditeur.Langues());
  FLangue->setCurrentIndex(FEditeur.IndexAffiche());
  FLangue2->setCurrentIndex(FEditeur.IndexEdition());
}

QString TfrmDefEditeur::RtfEdition() const {
  richtext::TRichTextDocument& d = FWrite->Document();
  const int start = d.SelStart();
  d.SetSelStart(0);
  d.SetSelLength(65535);
  const QString rtf = QString::fromLatin1(d.RTFSelText());
  d.SetSelStart(start);
  d.SetSelLength(0);
  return rtf;
}

void TfrmDefEditeur::Refresh_Read() {
  Charge(FRead->Document(), FEditeur.Refresh_Read());
}

void TfrmDefEditeur::Refresh_Write() {
  FRemplit = true;
  Charge(FWrite->Document(), FEditeur.Refresh_Write());
  FRemplit = false;
}

void TfrmDefEditeur::ChangeObjet(const QString& nom, bool facteur, const QString& question) {
  if (FEditeur.TexteModifie() && !question.isEmpty() &&
      ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    FEditeur.Save_Write(RtfEdition());
  if (nom.isEmpty()) return;
  FEditeur.ChoisitObjet(nom, facteur);
  Refresh_Read();
  Refresh_Write();
}

void TfrmDefEditeur::ComboBoxFacteurChange() {
  // Read before the question: its own event loop ends the closing.
  const bool redeploie = FFacteurs->VientDeFermer();
  const int premier = FFacteurs->PremierVisible();
  const QString nom = FFacteurs->currentText();
  ChangeObjet(nom, true, QStringLiteral("Voulez-vous sauvegarder les modifications du facteur ?"));
  if (!nom.isEmpty() && FEditeurs.DefinitionChoisie) FEditeurs.DefinitionChoisie(FEditeur.NomObjet());
  // Posted: the list opens again once the choice's events are over.
  if (redeploie) QMetaObject::invokeMethod(this, [this, premier] { FFacteurs->Redeploie(premier); }, Qt::QueuedConnection);
  FFacteurs->setFocus();
}

void TfrmDefEditeur::ComboBoxElementaireChange() {
  const bool redeploie = FElementaires->VientDeFermer();
  const int premier = FElementaires->PremierVisible();
  ChangeObjet(FElementaires->currentText(), false, QStringLiteral("Voulez-vous sauvegarder les modifications de l'élémentaire ?"));
  if (redeploie) FElementaires->Redeploie(premier);
  FElementaires->setFocus();
}

void TfrmDefEditeur::ChoisitFacteur(const QString& nom) {
  FFacteurs->setCurrentText(nom);
  ChangeObjet(nom, true, QStringLiteral("Voulez-vous sauvegarder les modifications du facteur ?"));
}

bool TfrmDefEditeur::Sauvegarder1Click() {
  QString error;
  if (!FEditeur.Sauvegarder(FEditeur.TexteModifie() ? RtfEdition() : QString(), error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  FEditeurs.Diffuser();
  return true;
}

void TfrmDefEditeur::Ajoutdunelangue1Click() {
  TfrmLanguage dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  QString message;
  if (!FEditeur.AjouteLangue(dialog.Code(), message)) {
    ui::MessageDlgCaption(QStringLiteral("Action Impossible"), message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  RemplitLangues();
  Refresh_Read();
  Refresh_Write();
}

void TfrmDefEditeur::ButtonDeleteLanguage2Click() {
  if (ui::MessageDlgCaption(QStringLiteral("Confirmation de Suppression"), QStringLiteral("Etes-vous sûr de vouloir supprimer cette langue ?"),
                            ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk)
    return;
  FEditeur.SupprimeLangueEdition();
  RemplitLangues();
  Refresh_Read();
  Refresh_Write();
}

void TfrmDefEditeur::closeEvent(QCloseEvent* event) {
  if (FEditeur.TexteModifie() || FEditeur.FichierModifie()) {
    const int r = ui::MessageDlg(QStringLiteral("Voulez-vous sauvegarder les modifications dans %1 ?").arg(FEditeurs.Base().WritePath(TKnowledgeBase::kLang)),
                                 ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel);
    if (r == ui::mrCancel || (r == ui::mrYes && !Sauvegarder1Click())) {
      event->ignore();
      return;
    }
    if (r == ui::mrNo) { // the changes go: no later save of lang.xml carries them
      FEditeurs.Base().File(TKnowledgeBase::kLang).Revert();
      Init();
    }
  }
  event->accept();
}

void TfrmDefEditeur::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const int largeur = qRound(FWrite->width() * 1440.0 / std::max(1, FWrite->logicalDpiX())) + 2500;
  FRead->Document().SetPageWidth(largeur);
  FWrite->Document().SetPageWidth(largeur);
}

void TfrmDefEditeur::showEvent(QShowEvent* event) {
  if (const QScreen* s = screen()) {
    const QRect g = s->availableGeometry();
    setGeometry(g.left(), g.top() + qRound(g.height() * 0.3), qRound(g.width() * 0.5), qRound(g.height() * 0.7));
  }
  QMainWindow::showEvent(event);
}

} // namespace zelvane::expert::editors
