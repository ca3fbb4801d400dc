#include "expert/editors/forms/FrmObjEdition.h"

#include "expert/editors/LabelsConversion.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmFactorTable.h"
#include "expert/editors/forms/FrmProperties.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

TfrmObjEdition::TfrmObjEdition(TEditeurs& editeurs, const QString& caption, TObjBase* facteur, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), FEditeurs(editeurs), FEditeur(editeurs.Base(), editeurs.Builder()),
      FNotes(editeurs.Base()), FQualifs(editeurs.Base()) {
  setObjectName(QStringLiteral("TfrmObjEdition"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  resize(973, 698);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(this);
  splitter->setHandleWidth(6);
  FArbre = new QTreeWidget(splitter);
  FArbre->setHeaderHidden(true);
  FArbre->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FArbre->setContextMenuPolicy(Qt::CustomContextMenu);
  for (TObjectEditor::TRacine r : TObjectEditor::kRacines) {
    FRacines[r] = new QTreeWidgetItem(FArbre, {TObjectEditor::NomRacine(r)});
  }
  FOnglets = new QTabWidget(splitter);
  FProperties = new TfrmProperties(editeurs.Base(), editeurs.Builder(), FOnglets);
  FProperties->Elementaires = [this] { return FEditeur.Noeuds(TObjectEditor::kElementaires); };
  FQualificatif = new TfrmFactorTable(FQualifs, FOnglets);
  FCriteres = new TfrmFactorTable(FNotes, FOnglets);
  FOnglets->addTab(FProperties, QStringLiteral("Propriétés"));
  FOnglets->addTab(FQualificatif, QStringLiteral("Qualificatifs"));
  FOnglets->addTab(FCriteres, QStringLiteral("Critères"));
  FOnglets->setCurrentIndex(1);
  splitter->setSizes({337, 630});
  layout->addWidget(splitter, 1);

  auto* bas = new QHBoxLayout;
  FEnregistrer = new QPushButton(QStringLiteral("Enregistrer les modifications"), this);
  FEnregistrer->setEnabled(false);
  auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
  auto* valeurs = new QPushButton(QStringLiteral("Changer les valeurs brutes..."), this);
  auto* convertir = new QPushButton(QStringLiteral("Convertir les libéllés vers un fichier XML"), this);
  convertir->setVisible(false); // a maintenance tool, never offered
  bas->addWidget(FEnregistrer);
  bas->addWidget(fermer);
  bas->addWidget(valeurs);
  bas->addWidget(convertir);
  bas->addStretch();
  layout->addLayout(bas);

  connect(FEnregistrer, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(fermer, &QPushButton::clicked, this, &QWidget::close);
  connect(valeurs, &QPushButton::clicked, this, [this] {
    const TDictionnaireModele* d = DictionnaireModele();
    if (auto* o = d ? dynamic_cast<TElementaire*>(d->Find(windowTitle())) : nullptr) FEditeurs.OuvreModifElem(o);
  });
  connect(convertir, &QPushButton::clicked, this, [this] {
    QString error;
    TLabelsConversion conversion(FEditeurs.Base(), FEditeurs.Builder(), QFileInfo(FEditeurs.Base().WritePath(TKnowledgeBase::kLang)).absolutePath(),
                                 Defs().RepertoireExe);
    if (!conversion.Execute(error)) ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
  });
  connect(FProperties, &TfrmProperties::Modifie, this, &TfrmObjEdition::SetModifie);
  connect(FCriteres, &TfrmFactorTable::Modifie, this, &TfrmObjEdition::SetModifie);
  connect(FQualificatif, &TfrmFactorTable::Modifie, this, &TfrmObjEdition::SetModifie);
  connect(FArbre, &QTreeWidget::currentItemChanged, this, &TfrmObjEdition::TreeView1Change);
  connect(FArbre, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Ajouter un TFacteur"), this, [this] { Ajoute(TObjectEditor::kFacteurs); });
    menu.addAction(QStringLiteral("Ajouter un TElementaire"), this, [this] { Ajoute(TObjectEditor::kElementaires); });
    menu.exec(FArbre->viewport()->mapToGlobal(p));
  });
  FArbre->installEventFilter(this);

  if (auto* f = dynamic_cast<TFacteur*>(facteur)) FProperties->Affiche(f);
  RemplitArbre();
  SelectNode();
}

TfrmObjEdition::~TfrmObjEdition() = default;

void TfrmObjEdition::DropModelReferences() {
  // Our own save renames at most: the object shown stays alive and the save goes on with it.
  if (FEnregistre) return;
  // Objects were added, deleted or renamed elsewhere: nothing shown is kept.
  FNotes.Affiche(nullptr);
  FQualifs.Affiche(nullptr);
  FProperties->Affiche(nullptr);
}

void TfrmObjEdition::RemplitArbre() {
  FChange = true;
  for (TObjectEditor::TRacine r : TObjectEditor::kRacines) {
    qDeleteAll(FRacines[r]->takeChildren());
    for (const QString& label : FEditeur.Noeuds(r)) new QTreeWidgetItem(FRacines[r], {label});
  }
  FArbre->expandAll();
  FChange = false;
}

QTreeWidgetItem* TfrmObjEdition::Trouve(const QString& text) const {
  for (int r = 2; r >= 0; --r)
    for (int i = FRacines[r]->childCount() - 1; i >= 0; --i)
      if (FRacines[r]->child(i)->text(0) == text) return FRacines[r]->child(i);
  return nullptr;
}

void TfrmObjEdition::SelectNode() {
  if (QTreeWidgetItem* n = Trouve(windowTitle())) FArbre->setCurrentItem(n);
}

void TfrmObjEdition::SetModifie() {
  FModifie = true;
  FEnregistrer->setEnabled(true);
}

void TfrmObjEdition::AfficheNoeud(QTreeWidgetItem* node) {
  if (node && node->parent()) {
    FNoeudCourant = node->text(0);
    TObjectEditor::TRacine racine = TObjectEditor::kFacteurs;
    TObjectEditor::EstRacine(node->parent()->text(0), &racine);
    setWindowTitle(FNoeudCourant);
    TObjBase* objet = FEditeur.Objet(racine, FNoeudCourant);
    FProperties->Affiche(objet);
    if (auto* f = dynamic_cast<TFacteur*>(objet); f && racine == TObjectEditor::kFacteurs) {
      FCriteres->Affiche(f);
      if (f->Libelle != QStringLiteral("Structure du compte de résultat") && f->Libelle != QStringLiteral("Type de bilan")) FQualificatif->Affiche(f);
    }
  }
  FModifie = false;
  FEnregistrer->setEnabled(false);
}

void TfrmObjEdition::TreeView1Change(QTreeWidgetItem* node, QTreeWidgetItem* previous) {
  if (FChange) return;
  if (!FModifie) {
    AfficheNoeud(node);
    return;
  }
  const int r = ui::MessageDlgCaption(QStringLiteral("Attention..."),
                                      QStringLiteral("Certaines propriétés de cet objet ont été modifiées. Souhaitez vous enregistrer les modifications ?"),
                                      ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel);
  if (r == ui::mrYes) {
    if (!Button1Click()) { // the previous object stays shown with its changes
      FChange = true;
      FArbre->setCurrentItem(previous);
      FChange = false;
      return;
    }
    AfficheNoeud(node);
  } else if (r == ui::mrNo) {
    AfficheNoeud(node);
  } else {
    FModifie = false;
    FChange = true;
    FArbre->setCurrentItem(previous);
    FChange = false;
    AfficheNoeud(previous);
  }
}

bool TfrmObjEdition::Button1Click() {
  FEnregistre = true;
  const bool ok = Enregistre();
  FEnregistre = false;
  return ok;
}

bool TfrmObjEdition::Enregistre() {
  QString error;
  const bool objet = !FNoeudCourant.isEmpty() && !TObjectEditor::EstRacine(FNoeudCourant);
  bool ok = FQualificatif->Button1Click(error) && FCriteres->Button1Click(error);
  // The property frame saves objects.xml itself.
  if (ok) ok = objet && FProperties->Editeur().Objet() ? FProperties->Enregistrer(error) : FEditeur.Enregistre(error);
  if (!ok) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  FModifie = false;
  const QString label = FProperties->Editeur().Objet() ? FProperties->Editeur().Objet()->GetLibelle() : FNoeudCourant;
  if (label != FNoeudCourant) { // renamed
    FNoeudCourant = label;
    setWindowTitle(label);
    RemplitArbre();
    FChange = true;
    SelectNode();
    FChange = false;
    AfficheNoeud(FArbre->currentItem()); // the frames take the new label
  }
  FEditeurs.Diffuser();
  return true;
}

bool TfrmObjEdition::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FArbre && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    Supprime();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmObjEdition::Supprime() {
  QTreeWidgetItem* node = FArbre->currentItem();
  if (!node || !node->parent()) return;
  const QString text = node->text(0);
  if (ui::MessageDlgCaption(QStringLiteral("Confirmation..."), QStringLiteral("Voulez vous vraiment effacer l'objet \"%1\" ?").arg(text),
                            ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  TObjectEditor::TRacine racine = TObjectEditor::kFacteurs;
  TObjectEditor::EstRacine(node->parent()->text(0), &racine);
  QString message;
  const bool supprime = FEditeur.Supprime(racine, text, message);
  if (!message.isEmpty()) ui::MessageDlg(message, ui::TMsgDlgType::mtInformation, ui::mbOK);
  if (!supprime) return;
  FNoeudCourant.clear();
  RemplitArbre();
  FEditeurs.Diffuser();
}

void TfrmObjEdition::Ajoute(TObjectEditor::TRacine racine) {
  bool ok = false;
  const QString nom = QInputDialog::getText(this, QStringLiteral("Création de nouveau ") + QString::fromLatin1(TObjectEditor::Section(racine)).toUpper(),
                                            QStringLiteral("Entrez un nom :"), QLineEdit::Normal, QString(), &ok);
  if (ok && !nom.isEmpty()) {
    QString error;
    if (!FEditeur.Ajoute(racine, nom, error)) {
      ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
    RemplitArbre();
    FEditeurs.Diffuser();
  }
  if (QTreeWidgetItem* n = Trouve(nom)) FArbre->setCurrentItem(n);
}

} // namespace zelvane::expert::editors
