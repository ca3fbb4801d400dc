#include "expert/note/ApeForm.h"

#include "expert/note/ReferencesSectorielles.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::expert::note {

TApeForm::TApeForm(TReferencesSectorielles& references, std::function<void()> choisi, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FReferences(references), FChoisi(std::move(choisi)) {
  setWindowTitle(QStringLiteral("Liste des codes NAF"));
  auto* haut = new QHBoxLayout;
  haut->addWidget(new QLabel(QStringLiteral("Liste :")));
  CbNaf = new QComboBox;
  CbNaf->addItems({QStringLiteral("NAF 2003"), QStringLiteral("NAF 2008")});
  CbNaf->setCurrentIndex(-1);
  haut->addWidget(CbNaf);
  RbComplete = new QRadioButton(QStringLiteral("complète"));
  RbCategories = new QRadioButton(QStringLiteral("par catégories"));
  RbComplete->setChecked(true);
  haut->addWidget(RbComplete);
  haut->addWidget(RbCategories);
  haut->addStretch();

  auto* recherche = new QHBoxLayout;
  FLabelRecherche = new QLabel(QStringLiteral("Rechercher :"));
  EdRecherche = new QLineEdit;
  auto* bas = new QToolButton;
  bas->setArrowType(Qt::DownArrow);
  auto* hautBt = new QToolButton;
  hautBt->setArrowType(Qt::UpArrow);
  RbCodes = new QRadioButton(QStringLiteral("Codes NAF"));
  RbNoms = new QRadioButton(QStringLiteral("Noms des secteurs"));
  RbCodes->setChecked(true);
  // Two independent pairs of radio buttons.
  auto* vues = new QButtonGroup(this);
  vues->addButton(RbComplete);
  vues->addButton(RbCategories);
  auto* colonnes = new QButtonGroup(this);
  colonnes->addButton(RbCodes);
  colonnes->addButton(RbNoms);
  recherche->addWidget(FLabelRecherche);
  recherche->addWidget(EdRecherche);
  recherche->addWidget(hautBt);
  recherche->addWidget(bas);
  recherche->addWidget(RbCodes);
  recherche->addWidget(RbNoms);

  FVue = new QTreeWidget;
  FVue->setColumnCount(2);
  FVue->setHeaderLabels({QStringLiteral("Code NAF"), QStringLiteral("Libellé")});
  FVue->setRootIsDecorated(false);
  FVue->setUniformRowHeights(true);
  FVue->setColumnWidth(0, 76);
  FVue->setColumnWidth(1, 412);

  auto* fermer = new QPushButton(QStringLiteral("Fermer"));
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(haut);
  lay->addLayout(recherche);
  lay->addWidget(FVue);
  auto* pied = new QHBoxLayout;
  pied->addStretch();
  pied->addWidget(fermer);
  lay->addLayout(pied);
  resize(540, 420);

  connect(CbNaf, &QComboBox::activated, this, [this] { FormCreate(); });
  connect(RbComplete, &QRadioButton::toggled, this, [this](bool on) { ParCategories(!on); });
  connect(EdRecherche, &QLineEdit::textChanged, this, &TApeForm::Recherche);
  connect(bas, &QToolButton::clicked, this, [this] { Suivant(true); });
  connect(hautBt, &QToolButton::clicked, this, [this] { Suivant(false); });
  connect(RbCodes, &QRadioButton::toggled, this, [this] { FormCreate(); });
  connect(FVue, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (!item->data(0, Qt::UserRole).isValid()) return;
    FCourant = item->data(0, Qt::UserRole).toInt();
    ChoisitCourant();
  });
  connect(fermer, &QPushButton::clicked, this, &QDialog::hide);
  FormCreate();
}

int TApeForm::Colonne() const { return RbNoms->isChecked() ? 1 : 0; }

void TApeForm::SetNomenclature(bool naf2008) {
  if (CbNaf->currentIndex() == (naf2008 ? 1 : 0)) return;
  CbNaf->setCurrentIndex(naf2008 ? 1 : 0);
  FormCreate();
}

void TApeForm::FormCreate() {
  const bool naf2008 = CbNaf->currentIndex() != 0;
  if (FReferences.Liste.Naf2008() != naf2008 || FReferences.Liste.Items().empty()) FReferences.Liste.Remplit(naf2008);
  FVue->setUpdatesEnabled(false);
  FVue->clear();
  const auto& items = FReferences.Liste.Items();
  FOrdre = FReferences.Liste.Ordre(Colonne());
  QList<QTreeWidgetItem*> lignes;
  if (RbCategories->isChecked()) {
    QTreeWidgetItem* groupe = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!groupe || groupe->text(0) != items[i].Groupe) {
        groupe = new QTreeWidgetItem(QStringList{items[i].Groupe});
        groupe->setFirstColumnSpanned(true);
        lignes << groupe;
      }
      auto* it = new QTreeWidgetItem(groupe, QStringList{items[i].Code, items[i].Libelle});
      it->setData(0, Qt::UserRole, int(i));
    }
    FVue->setRootIsDecorated(true);
    FVue->setColumnWidth(0, 61);
    FVue->setColumnWidth(1, 379);
  } else {
    lignes.reserve(int(FOrdre.size()));
    for (int i : FOrdre) {
      auto* it = new QTreeWidgetItem(QStringList{items[std::size_t(i)].Code, items[std::size_t(i)].Libelle});
      it->setData(0, Qt::UserRole, i);
      lignes << it;
    }
    FVue->setRootIsDecorated(false);
    FVue->setColumnWidth(0, 76);
    FVue->setColumnWidth(1, 412);
  }
  FVue->addTopLevelItems(lignes);
  if (RbCategories->isChecked()) FVue->expandAll();
  FVue->setUpdatesEnabled(true);
  FCourant = -1;
}

void TApeForm::ParCategories(bool oui) {
  FLabelRecherche->setVisible(!oui);
  EdRecherche->setVisible(!oui);
  FormCreate();
}

void TApeForm::SelectionneItem(int item) {
  FCourant = item;
  const int n = FVue->topLevelItemCount();
  for (int i = 0; i < n; ++i) {
    QTreeWidgetItem* t = FVue->topLevelItem(i);
    if (t->data(0, Qt::UserRole).toInt() == item && t->data(0, Qt::UserRole).isValid()) {
      FVue->setCurrentItem(t);
      FVue->scrollToItem(t);
      return;
    }
  }
}

void TApeForm::Recherche(const QString& texte) {
  const int i = FReferences.Liste.Cherche(texte, Colonne(), FOrdre, 0, true);
  if (i >= 0) SelectionneItem(i);
}

void TApeForm::Suivant(bool enAvant) {
  int position = -1;
  for (int k = 0; k < int(FOrdre.size()); ++k)
    if (FOrdre[std::size_t(k)] == FCourant) position = k;
  const int i = FReferences.Liste.Cherche(EdRecherche->text(), Colonne(), FOrdre, position + (enAvant ? 1 : -1), enAvant);
  if (i >= 0) SelectionneItem(i);
}

QString TApeForm::CodeCourant() const {
  const auto& items = FReferences.Liste.Items();
  return FCourant >= 0 && FCourant < int(items.size()) ? items[std::size_t(FCourant)].Code : QString();
}

void TApeForm::ChoisitCourant() {
  const QString code = CodeCourant();
  if (code.isEmpty()) return;
  FReferences.SelectionneSecteur(code);
  if (FChoisi) FChoisi();
}

void TApeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QWidget* p = parentWidget()) {
    const QWidget* fenetre = p->window();
    move(fenetre->geometry().left(), fenetre->geometry().top() + std::max(0, fenetre->height() - height()));
  }
}

} // namespace zelvane::expert::note
