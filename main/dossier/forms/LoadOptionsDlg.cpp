/*
 * Builds the load-options dialog as a four-column grid and copies values both ways between its
 * controls and a TLoadOptionsForm. Construction restores the stored form into the controls. Each
 * show passes the current values through Show and takes back only CheckBox1. OK applies the values
 * with the maker-site flag, and only if Apply succeeds does it store them and accept.
 * LoadOptionsDialog creates a single dialog on its first call.
 */
#include "main/dossier/forms/LoadOptionsDlg.h"

#include "main/shell/ShellFlags.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace zelvane::dossier {

TfrmChargement::TfrmChargement(QWidget* parent) : TZelvaneForm(parent) {
  setWindowTitle(shared::LanguageText(9100, "Chargement dossier"));
  auto* l = new QGridLayout(this);
  int row = 0;
  // row is captured by reference: each call puts a check box across all four columns on the
  // current row and advances it, so the order of calls sets the order on screen.
  auto box = [&](const QString& text) {
    auto* b = new QCheckBox(text, this);
    l->addWidget(b, row++, 0, 1, 4);
    return b;
  };
  ckRAZ = box(shared::LanguageText(9101, "RAZ des données du dossier"));
  ckRazKorva = box(shared::LanguageText(9102, "RAZ pendant chargement Korva"));
  CheckBox1 = box(shared::LanguageText(9103, "Inhiber les recalcul d'Eval"));
  ckIter = box(shared::LanguageText(9104, "Activer les itérations de calcul internes (rérérences circulaires)"));
  l->addWidget(new QLabel(shared::LanguageText(9105, "Nombre de boucles à chaque recalcul global :"), this), row, 0, 1, 3);
  cbBoucles = new QComboBox(this);
  // The items are "1" to "10", so Values stores the index rather than the count: three loops is
  // stored as 2.
  for (int i = 1; i <= 10; ++i) cbBoucles->addItem(QString::number(i));
  l->addWidget(cbBoucles, row++, 3);
  const QString history = shared::LanguageText(9106, "Historique");
  ck1 = box(history + QStringLiteral(" 1"));
  ck2 = box(history + QStringLiteral(" 2"));
  ck3 = box(history + QStringLiteral(" 3"));
  l->addWidget(new QLabel(shared::LanguageText(9107, "Charger les lignes entre :"), this), row, 0);
  cbFrom = new QComboBox(this);
  cbTo = new QComboBox(this);
  // Both combos are editable, so a value outside RowChoices can be typed; Values therefore reads
  // their text, not their index.
  for (QComboBox* c : {cbFrom, cbTo}) {
    c->setEditable(true);
    c->addItems(TLoadOptionsForm::RowChoices());
  }
  l->addWidget(cbFrom, row, 1);
  l->addWidget(new QLabel(shared::LanguageText(9108, "et"), this), row, 2);
  l->addWidget(cbTo, row++, 3);
  ckListesHisto = box(shared::LanguageText(9109, "Créer les listes déroulantes dans histo"));
  ckEtapes = box(shared::LanguageText(9110, "Etapes intermédiaires dans les préconisations des méthodes"));
  rbEvalTout = new QRadioButton(shared::LanguageText(9111, "eval.ztw + donnees eval"), this);
  rbEvalZtwSeul = new QRadioButton(shared::LanguageText(9112, "eval.ztw sans les donnees"), this);
  rbEvalRien = new QRadioButton(shared::LanguageText(9113, "ni eval.ztw ni les données"), this);
  // They are sibling radio buttons with Qt's default auto-exclusivity, so at most one of the three
  // stays checked.
  for (QRadioButton* r : {rbEvalTout, rbEvalZtwSeul, rbEvalRien}) l->addWidget(r, row++, 0, 1, 4);
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setDefault(true);
  l->addWidget(ok, row, 3);
  connect(ok, &QPushButton::clicked, this, &TfrmChargement::Button1Click);
  TLoadOptionsForm values;
  values.Restore();
  SetValues(values);
  FormCreate();
}

TLoadOptionsForm TfrmChargement::Values() const {
  TLoadOptionsForm f;
  f.ckRAZ = ckRAZ->isChecked();
  f.ckRazKorva = ckRazKorva->isChecked();
  f.CheckBox1 = CheckBox1->isChecked();
  f.ckIter = ckIter->isChecked();
  f.cbBoucles = cbBoucles->currentIndex();
  f.ck1 = ck1->isChecked();
  f.ck2 = ck2->isChecked();
  f.ck3 = ck3->isChecked();
  f.cbFrom = cbFrom->currentText();
  f.cbTo = cbTo->currentText();
  f.ckListesHisto = ckListesHisto->isChecked();
  f.ckEtapes = ckEtapes->isChecked();
  f.rbEvalTout = rbEvalTout->isChecked();
  f.rbEvalZtwSeul = rbEvalZtwSeul->isChecked();
  f.rbEvalRien = rbEvalRien->isChecked();
  return f;
}

void TfrmChargement::SetValues(const TLoadOptionsForm& f) {
  ckRAZ->setChecked(f.ckRAZ);
  ckRazKorva->setChecked(f.ckRazKorva);
  CheckBox1->setChecked(f.CheckBox1);
  ckIter->setChecked(f.ckIter);
  cbBoucles->setCurrentIndex(f.cbBoucles);
  ck1->setChecked(f.ck1);
  ck2->setChecked(f.ck2);
  ck3->setChecked(f.ck3);
  // On an editable combo, setCurrentText sets the edit text even when it matches no item.
  cbFrom->setCurrentText(f.cbFrom);
  cbTo->setCurrentText(f.cbTo);
  ckListesHisto->setChecked(f.ckListesHisto);
  ckEtapes->setChecked(f.ckEtapes);
  rbEvalTout->setChecked(f.rbEvalTout);
  rbEvalZtwSeul->setChecked(f.rbEvalZtwSeul);
  rbEvalRien->setChecked(f.rbEvalRien);
}

void TfrmChargement::showEvent(QShowEvent* e) {
  // The base handler runs first; FormShow then runs on every show, not only the first.
  TZelvaneForm::showEvent(e);
  FormShow();
}

void TfrmChargement::FormShow() {
  TLoadOptionsForm f = Values();
  f.Show();
  // Only CheckBox1 is copied back from f, so any change Show makes to the other fields never
  // reaches the controls.
  CheckBox1->setChecked(f.CheckBox1);
}

void TfrmChargement::Button1Click() {
  const TLoadOptionsForm f = Values();
  // When Apply refuses the values, the dialog stays open and nothing is stored.
  if (!f.Apply(app::ShellFlags().MakerSite)) return;
  f.Store();
  accept();
}

TfrmChargement& LoadOptionsDialog() {
  // The dialog is built once and never deleted here; its parent is whatever window is active at
  // the first call, which may be null.
  static TfrmChargement* dialog = new TfrmChargement(QApplication::activeWindow());
  return *dialog;
}

} // namespace zelvane::dossier
