#include "expert/app/FrmMiseEnPage.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::expert {

TfrmMiseEnPage::TfrmMiseEnPage(const QString& iniPath, std::function<TResultatMiseEnPage(const TMiseEnPage&)> applique, QWidget* parent)
    : QDialog(parent), FIni(iniPath), FApplique(std::move(applique)) {
  setWindowTitle(QStringLiteral("Options d'impression"));
  const TMiseEnPage m = LitMiseEnPageNote(iniPath);
  auto* lay = new QVBoxLayout(this);

  auto* marges = new QGroupBox(QStringLiteral("Marges"));
  auto* lm = new QFormLayout(marges);
  FHaut = new QLineEdit(m.Haut);
  FGauche = new QLineEdit(m.Gauche);
  FDroite = new QLineEdit(m.Droite);
  FBas = new QLineEdit(m.Bas);
  lm->addRow(QStringLiteral("Haute :"), FHaut);
  lm->addRow(QStringLiteral("Gauche :"), FGauche);
  lm->addRow(QStringLiteral("Droite"), FDroite);
  lm->addRow(QStringLiteral("Basse :"), FBas);
  lay->addWidget(marges);

  auto* pagination = new QGroupBox(QStringLiteral("Pagination"));
  auto* lp = new QFormLayout(pagination);
  FStart = new QSpinBox;
  FStart->setRange(1, 100);
  FStart->setValue(m.StartPagination);
  lp->addRow(QStringLiteral("Démarrer la pagination à : "), FStart);
  lay->addWidget(pagination);

  const QString valeurs[6] = {m.EnteteGauche, m.EnteteCentre, m.EnteteDroite, m.PiedGauche, m.PiedCentre, m.PiedDroite};
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(g == 0 ? QStringLiteral("En-tête") : QStringLiteral("Pied de page"));
    auto* lb = new QFormLayout(box);
    const char* noms[3] = {"Partie gauche", "Partie centrale", "Partie droite"};
    for (int k = 0; k < 3; ++k) {
      FParties[3 * g + k] = new QLineEdit(valeurs[3 * g + k]);
      lb->addRow(QString::fromUtf8(noms[k]), FParties[3 * g + k]);
    }
    lay->addWidget(box);
  }

  auto* codes = new QHBoxLayout;
  const struct {
    const char *texte, *hint, *code;
  } boutons[] = {{"#", "Permet d'insérer le numéro de page comme champ", "{page}"},
                 {"D", "Permet de spécifier la date comme champ", "{date}"},
                 {"T", "Insère le nom du dossier comme champ", "{dossier}"}};
  for (const auto& b : boutons) {
    auto* bt = new QToolButton;
    bt->setText(QString::fromUtf8(b.texte));
    bt->setToolTip(QString::fromUtf8(b.hint));
    bt->setFocusPolicy(Qt::NoFocus); // the edit keeps the focus and receives the code
    const QString code = QString::fromLatin1(b.code);
    connect(bt, &QToolButton::clicked, this, [this, code] { Insere(code); });
    codes->addWidget(bt);
  }
  codes->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TfrmMiseEnPage::Ok);
  codes->addWidget(ok);
  lay->addLayout(codes);
}

void TfrmMiseEnPage::Insere(const QString& code) {
  // Only into one of the six header and footer parts.
  for (QLineEdit* e : FParties)
    if (e->hasFocus()) e->insert(code);
}

TMiseEnPage TfrmMiseEnPage::Valeurs() const {
  TMiseEnPage m;
  m.Haut = FHaut->text();
  m.Gauche = FGauche->text();
  m.Droite = FDroite->text();
  m.Bas = FBas->text();
  m.StartPagination = FStart->value();
  m.EnteteGauche = FParties[0]->text();
  m.EnteteCentre = FParties[1]->text();
  m.EnteteDroite = FParties[2]->text();
  m.PiedGauche = FParties[3]->text();
  m.PiedCentre = FParties[4]->text();
  m.PiedDroite = FParties[5]->text();
  return m;
}

void TfrmMiseEnPage::Ok() {
  const TMiseEnPage m = Valeurs();
  m.Ecrit(FIni, kMiseEnPageSection);
  const TResultatMiseEnPage r = FApplique ? FApplique(m) : TResultatMiseEnPage();
  if (!r.Ok) {
    if (!r.Message.isEmpty()) ui::ShowMessage(r.Message);
    return;
  }
  accept();
}

} // namespace zelvane::expert
