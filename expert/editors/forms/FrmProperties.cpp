#include "expert/editors/forms/FrmProperties.h"

#include "expert/editors/forms/FrmComposantesEdition.h"
#include "platform/ui/HintController.h"
#include "shared/XmlFile.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

TfrmProperties::TfrmProperties(TKnowledgeBase& base, TExpertBuilder& builder, QWidget* parent)
    : QWidget(parent), FBase(base), FEditeur(base, builder) {
  setObjectName(QStringLiteral("TfrmProperties"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FGrille = new QTableWidget(0, 2, this);
  FGrille->setHorizontalHeaderLabels({QStringLiteral("Propriété"), QStringLiteral("Valeur")});
  FGrille->verticalHeader()->setVisible(false);
  FGrille->setColumnWidth(0, 227);
  FGrille->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(FGrille);
  // Help hints from "Definitions", sky blue, with their own timings.
  ui::THintController::PourVue(FGrille, {}, ui::kBulleAide, ui::THintWindow::CouleurCiel());
  connect(FGrille, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (FRemplit || item->column() != 1) return;
    FEditeur.SetValeur(FGrille->item(item->row(), 0)->text(), item->text());
    emit Modifie();
  });
  connect(FGrille, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OuvreComposantes(row); });
}

void TfrmProperties::Affiche(TObjBase* objet) {
  FRemplit = true;
  FEditeur.Affiche(objet);
  FGrille->clearContents();
  FGrille->setRowCount(int(FEditeur.Rows().size()));
  const pugi::xml_node definitions = FBase.File(TKnowledgeBase::kObjects).Doc().document_element().child("Definitions");
  const QString noDef = shared::XmlText(definitions.child_value("NoDef"));
  int r = 0;
  for (const TPropertiesEditor::TRow& row : FEditeur.Rows()) {
    auto* nom = new QTableWidgetItem(row.Nom);
    nom->setFlags(Qt::ItemIsEnabled);
    const pugi::xml_node aide = definitions.child(row.Nom.toUtf8().constData());
    nom->setToolTip(aide ? shared::XmlText(aide.child_value()) : noDef);
    FGrille->setItem(r, 0, nom);
    auto* valeur = new QTableWidgetItem(row.Valeur);
    // Lists are edited in the components editor (double click).
    const bool liste = row.Nom == QStringLiteral("Composantes") || row.Nom == QStringLiteral("Filtres");
    valeur->setFlags(row.LectureSeule || liste ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable);
    FGrille->setItem(r, 1, valeur);
    if (!row.Choix.isEmpty() && !row.LectureSeule) {
      auto* combo = new QComboBox(FGrille);
      combo->addItems(row.Choix);
      combo->setCurrentText(row.Valeur);
      connect(combo, &QComboBox::currentTextChanged, this, [this, r](const QString& text) { FGrille->item(r, 1)->setText(text); });
      FGrille->setCellWidget(r, 1, combo);
    }
    ++r;
  }
  FRemplit = false;
}

bool TfrmProperties::Enregistrer(QString& error) { return FEditeur.Enregistrer(error); }

void TfrmProperties::OuvreComposantes(int row) {
  QTableWidgetItem* nom = FGrille->item(row, 0);
  if (!nom || (nom->text() != QStringLiteral("Composantes") && nom->text() != QStringLiteral("Filtres"))) return;
  TfrmComposantesEdition dialog(Elementaires ? Elementaires() : QStringList(), FGrille->item(row, 1)->text(), this);
  if (dialog.exec() == QDialog::Accepted) FGrille->item(row, 1)->setText(dialog.Valeur());
}

} // namespace zelvane::expert::editors
