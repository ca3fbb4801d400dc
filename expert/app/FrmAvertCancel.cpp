/*
 * Builds the "Avertissement" dialog asking whether to write the report again or leave it as shown.
 * Demande runs it modally and turns the outcome into the 0 or 1 of Choix. Before each showing,
 * showEvent selects the first option again and centres the window.
 */
#include "expert/app/FrmAvertCancel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zelvane::expert {

TfrmAvertCancel::TfrmAvertCancel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAvertCancel"));
  setWindowTitle(QStringLiteral("Avertissement"));
  auto* l = new QVBoxLayout(this);
  const std::pair<const char*, const char*> textes[] = {
      {"Label1", "ATTENTION ! Vous avez décidé d'annuler la rédaction du rapport requise par les nouveaux paramètres de l'analyse."},
      {"Label2", "Le rapport est donc actuellement en décalage avec ces paramètres."}};
  for (const auto& [nom, texte] : textes) {
    auto* label = new QLabel(QString::fromUtf8(texte), this);
    label->setObjectName(QString::fromLatin1(nom));
    label->setWordWrap(true);
    l->addWidget(label);
  }
  auto* groupe = new QGroupBox(QStringLiteral("Voulez-vous :"), this);
  groupe->setObjectName(QStringLiteral("RadioGroup1"));
  auto* lg = new QVBoxLayout(groupe);
  FLancer = new QRadioButton(QStringLiteral("Lancer la rédaction du rapport d'analyse"), groupe);
  FLancer->setObjectName(QStringLiteral("RadioGroup1Item0"));
  FLaisser = new QRadioButton(QStringLiteral("Laisser le rapport d'analyse en l'état"), groupe);
  FLaisser->setObjectName(QStringLiteral("RadioGroup1Item1"));
  // Bold is cleared on each option's font, so both radio texts show in a regular weight whatever
  // font they take from the group.
  for (QRadioButton* r : {FLancer, FLaisser}) {
    QFont f = r->font();
    f.setBold(false);
    r->setFont(f);
    lg->addWidget(r);
  }
  l->addWidget(groupe);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  l->addWidget(ok, 0, Qt::AlignHCenter);
  FLancer->setChecked(true);
}

// Only a checked "Laisser" gives 1; any other state, including "Lancer" checked, gives 0.
int TfrmAvertCancel::Choix() const { return FLaisser->isChecked() ? 1 : 0; }

void TfrmAvertCancel::showEvent(QShowEvent* event) {
  // Reset on every showing, so an answer given in an earlier Demande does not carry over to the
  // next one.
  FLancer->setChecked(true);
  adjustSize();
  // adjustSize runs first so the fitted size is centred: the window moves by the gap between the
  // screen's centre and its own.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

int TfrmAvertCancel::Demande() {
  // Any outcome other than Accepted, such as closing the window or Escape, gives 1 and leaves the
  // report as it is.
  return exec() == QDialog::Accepted ? Choix() : 1;
}

} // namespace zelvane::expert
