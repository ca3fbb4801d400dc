#include "expert/editors/forms/FrmComposantesEdition.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

TfrmComposantesEdition::TfrmComposantesEdition(const QStringList& offerts, const QString& valeur, QWidget* parent)
    : QDialog(parent), FListe(valeur) {
  setObjectName(QStringLiteral("frmComposantesEdition"));
  setWindowTitle(QStringLiteral("frmComposantesEdition"));
  resize(466, 468);
  auto* layout = new QVBoxLayout(this);
  FList = new QListWidget(this);
  layout->addWidget(FList, 1);
  auto* boutons = new QHBoxLayout;
  auto bouton = [&](const QString& text, auto action) {
    auto* b = new QPushButton(text, this);
    boutons->addWidget(b);
    connect(b, &QPushButton::clicked, this, action);
  };
  bouton(QStringLiteral("Monter"), [this] { const int i = FList->currentRow(); FListe.Monter(i); Remplit(i); });
  bouton(QStringLiteral("Ajouter"), [this] { FListe.Ajouter(FCombo->currentText()); Remplit(FList->currentRow()); });
  bouton(QStringLiteral("Remplacer"), [this] { const int i = FList->currentRow(); FListe.Remplacer(i, FCombo->currentText()); Remplit(i); });
  bouton(QStringLiteral("Supprimer"), [this] { const int i = FList->currentRow(); FListe.Supprimer(i); Remplit(i); });
  bouton(QStringLiteral("Descendre"), [this] { const int i = FList->currentRow(); FListe.Descendre(i); Remplit(i); });
  layout->addLayout(boutons);
  auto* bas = new QHBoxLayout;
  FCombo = new QComboBox(this);
  FCombo->setEditable(true);
  FCombo->addItems(offerts);
  FCombo->setCurrentText(QString());
  bas->addWidget(FCombo, 1);
  auto* valider = new QPushButton(QStringLiteral("Valider"), this);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), this);
  connect(valider, &QPushButton::clicked, this, &QDialog::accept);
  connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
  bas->addWidget(valider);
  bas->addWidget(annuler);
  layout->addLayout(bas);
  Remplit(-1);
}

void TfrmComposantesEdition::Remplit(int selection) {
  FList->clear();
  FList->addItems(FListe.Items());
  if (selection >= 0 && selection < FList->count()) FList->setCurrentRow(selection);
}

} // namespace zelvane::expert::editors
