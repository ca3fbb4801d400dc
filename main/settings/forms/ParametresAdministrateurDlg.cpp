/*
 * Builds the administrator settings dialog from two tables: one row of spin boxes and one of check
 * boxes. Every widget gets an object name, and Spin and Box later find it again by that name.
 * FormCreate fills the widgets from TAdminSettings::Read and, when the parameters book is open,
 * fills the evaluation bound from a dossier parameter. btOkClick reads the widgets back, clamps
 * them, applies two flags in memory and writes. OK runs btOkClick before accept, so nothing is
 * stored on Cancel. The debug check box instead switches the debug display at once and closes the
 * dialog without writing.
 */
#include "main/settings/forms/ParametresAdministrateurDlg.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "main/settings/AdminSettings.h"
#include "main/settings/forms/ToolDialogs.h"
#include "platform/text/NumberText.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace zelvane::settings::forms {

namespace {
// Dossier parameter code under which the evaluation bound is read and written; it is used only
// while the parameters book is open.
const QString kPeripheral = QStringLiteral("10010006290");

// One spin box row: object name, language text id, fallback caption, and the bounds passed to
// setRange.
struct TSpinDef {
  const char* Name;
  int TextId;
  const char* Caption;
  int Min, Max;
};
// The rows appear in the form in this order. FormCreate and btOkClick look each one up by Name, so
// a renamed entry must also be renamed at those calls.
const TSpinDef kSpins[] = {
    {"udAjustementManuel", 9001, "Ajustement manuel des colonnes (twips) :", -150, 150},
    {"udNbCalcIter", 9002, "Nombre de passes de calcul :", 1, INT_MAX},
    {"udNbAnnee", 9003, "Nombre d'année d'exercice :", 3, 10},
    {"udTabX", 9004, "Marge gauche ( 0..40 ) :", 0, 40},
    {"udTabY", 9005, "Marge haute ( 0..40 ):", 0, 40},
    {"udEspaceLignes", 9006, "Espacement des lignes :", 0, 20},
    {"udEspacementGroupes", 9007, "Espacement des groupes :", 0, 20},
    {"udEpaisseurBouton", 9008, "Epaisseur des boutons :", 15, 30},
};
// One check box: object name, language text id and fallback caption; an "&" in the caption marks
// its keyboard shortcut.
struct TBoxDef {
  const char* Name;
  int TextId;
  const char* Caption;
};
const TBoxDef kBoxes[] = {
    {"ckHistorique", 9010, "Historique activé"},
    {"ckCalcAdmin", 9011, "&Inclure les \"admins\" intermédiaires"},
    {"ckBench", 9012, "Activer les benchmarks"},
    {"ckDisplayTime", 9013, "&Afficher le calcul de la durée de certaines opérations"},
    {"ckChargerTrevix", 9014, "Charger Trevix"},
    {"ckPersonnel", 9015, "Charger sous-modèle du personnel"},
    {"CheckBox1", 9016, "Débuguer les calculs intermédiaires"},
};
} // namespace

TParametresAdministrateurDlg::TParametresAdministrateurDlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("ParametresAdministrateurDlg"));
  setWindowTitle(shared::LanguageText(9000, "Paramètres de l'administrateur"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FValMinColLib = new QLineEdit(this);
  FValMinColLib->setObjectName(QStringLiteral("udValMincolLib"));
  // Each range is set before FormCreate calls setValue, so stored values are forced into these
  // bounds; for example, a stored NbAnnee of 12 shows as 10.
  for (const TSpinDef& d : kSpins) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::fromLatin1(d.Name));
    spin->setRange(d.Min, d.Max);
    form->addRow(shared::LanguageText(d.TextId, d.Caption), spin);
    // The minimum label column width goes right after the manual adjustment row. It is a free-text
    // line edit, so its text is only parsed on OK.
    if (QLatin1String(d.Name) == QLatin1String("udAjustementManuel"))
      form->addRow(shared::LanguageText(9009, "Largeur minimale de la colonne de libellés (twips) :"), FValMinColLib);
  }
  layout->addLayout(form);
  for (const TBoxDef& d : kBoxes) {
    auto* box = new QCheckBox(shared::LanguageText(d.TextId, d.Caption), this);
    box->setObjectName(QString::fromLatin1(d.Name));
    layout->addWidget(box);
  }
  auto* evaluation = new QGroupBox(shared::LanguageText(9017, "Evaluation"), this);
  auto* evalLayout = new QHBoxLayout(evaluation);
  FfsEdit = new QDoubleSpinBox(evaluation);
  FfsEdit->setObjectName(QStringLiteral("fsEdit"));
  FfsEdit->setDecimals(1);
  // Accepts 0 to 1e9 with one decimal; group separators keep large numbers readable.
  FfsEdit->setRange(0, 1e9);
  FfsEdit->setGroupSeparatorShown(true);
  evalLayout->addWidget(new QLabel(shared::LanguageText(9018, "Méthodes périphériques au-delà de"), evaluation));
  evalLayout->addWidget(FfsEdit);
  evalLayout->addWidget(new QLabel(shared::LanguageText(9019, "écarts-types"), evaluation));
  layout->addWidget(evaluation);
  auto* ok = new QPushButton(QStringLiteral("O&k"), this);
  ok->setObjectName(QStringLiteral("btOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  cancel->setObjectName(QStringLiteral("btAnnuler"));
  // btOkClick runs before accept, so the settings are written before the dialog returns Accepted.
  connect(ok, &QPushButton::clicked, this, [this] {
    btOkClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Box must already find "CheckBox1" here, which is why the check box loop runs before this
  // connect.
  connect(Box("CheckBox1"), &QCheckBox::clicked, this, &TParametresAdministrateurDlg::CheckBox1Click);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // The stretch pushes OK, Cancel and the help button from TZelvaneForm to the right edge.
  for (QPushButton* b : {ok, cancel, btAide()}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // Runs last because FormCreate looks up every named widget built above.
  FormCreate();
}

// findChild gives null when no child has that name, and callers use the result directly, so each
// name passed must come from kSpins or kBoxes.
QSpinBox* TParametresAdministrateurDlg::Spin(const char* name) const { return findChild<QSpinBox*>(QString::fromLatin1(name)); }
QCheckBox* TParametresAdministrateurDlg::Box(const char* name) const { return findChild<QCheckBox*>(QString::fromLatin1(name)); }

void TParametresAdministrateurDlg::FormCreate() {
  TZelvaneForm::FormCreate();
  const TAdminSettings s = TAdminSettings::Read();
  Spin("udAjustementManuel")->setValue(s.AjustColManuel);
  FValMinColLib->setText(QString::number(s.ValMinColLib));
  Spin("udNbCalcIter")->setValue(s.CalcIter);
  Spin("udNbAnnee")->setValue(s.NbAnnee);
  Spin("udTabX")->setValue(s.TabX);
  Spin("udTabY")->setValue(s.TabY);
  Spin("udEspaceLignes")->setValue(s.EspLignes);
  Spin("udEspacementGroupes")->setValue(s.EspGroupes);
  Spin("udEpaisseurBouton")->setValue(s.EpaissBt);
  Box("ckHistorique")->setChecked(s.Historique);
  Box("ckCalcAdmin")->setChecked(s.CalcAdmin);
  Box("ckBench")->setChecked(s.Bench);
  Box("ckDisplayTime")->setChecked(s.DisplayTime);
  Box("ckChargerTrevix")->setChecked(s.ChargerTrevix);
  // The personnel box always opens unchecked. Its state only reaches the modules flag on OK and is
  // not part of TAdminSettings.
  Box("ckPersonnel")->setChecked(false);
  Box("CheckBox1")->setChecked(DebugCalculVisible());
  // Without the parameters book, the evaluation field stays disabled at its default value.
  const bool params = shared::GetBookByIndex(shared::biParams) != nullptr;
  FfsEdit->setEnabled(params);
  if (params) FfsEdit->setValue(app::GetParamNumber(kPeripheral));
}

void TParametresAdministrateurDlg::btOkClick() {
  // Starting from a fresh read keeps any setting this dialog does not show at its stored value.
  TAdminSettings s = TAdminSettings::Read();
  s.AjustColManuel = Spin("udAjustementManuel")->value();
  ParseTwips(FValMinColLib->text(), s.ValMinColLib); // not a number: the value read stays
  s.CalcIter = Spin("udNbCalcIter")->value();
  s.NbAnnee = Spin("udNbAnnee")->value();
  s.TabX = Spin("udTabX")->value();
  s.TabY = Spin("udTabY")->value();
  s.EspLignes = Spin("udEspaceLignes")->value();
  s.EspGroupes = Spin("udEspacementGroupes")->value();
  s.EpaissBt = Spin("udEpaisseurBouton")->value();
  s.Historique = Box("ckHistorique")->isChecked();
  s.CalcAdmin = Box("ckCalcAdmin")->isChecked();
  s.Bench = Box("ckBench")->isChecked();
  s.DisplayTime = Box("ckDisplayTime")->isChecked();
  s.ChargerTrevix = Box("ckChargerTrevix")->isChecked();
  // Clamp runs before any value is applied or written, so the stored settings are the bounded
  // ones.
  s.Clamp();
  // In memory at once; "ChargerTrevix" at the next start, "NbAnnee" is read where it is used.
  app::ShellFlags().CalcAdmin = s.CalcAdmin;
  // This only changes the running modules; nothing in this method stores it.
  shared::Modules().PersonnelModule = Box("ckPersonnel")->isChecked();
  s.Write();
  // The bound is written only while the parameters book is open, which matches FormCreate
  // disabling the field otherwise.
  if (shared::GetBookByIndex(shared::biParams)) app::SetParamNumber(kPeripheral, FfsEdit->value());
}

void TParametresAdministrateurDlg::CheckBox1Click() {
  // The debug display follows the box immediately. reject then closes the dialog, so btOkClick
  // never runs and the other edits are discarded.
  ShowDebugCalcul(Box("CheckBox1")->isChecked());
  reject(); // nothing written
}

} // namespace zelvane::settings::forms
