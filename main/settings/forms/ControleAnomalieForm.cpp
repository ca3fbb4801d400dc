/*
 * Edits the anomaly threshold as a percentage. The constructor shows the stored parameter through
 * TAnomalyThreshold::Shown when the parameter book is open. OK hands the edit's text and the "Par
 * défaut" box to TAnomalyThreshold::Apply together with two callbacks: one stores the fraction in
 * the parameter book, the other recalculates the main window. Apply's result decides whether the
 * dialog closes.
 */
#include "main/settings/forms/ControleAnomalieForm.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/MainWindowLink.h"
#include "main/settings/AnomalyThreshold.h"
#include "main/settings/forms/FormText.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelvane::settings::forms {

namespace {
// This is the parameter key used both to read the threshold in the constructor and to write it in
// Button1Click.
const QString kThreshold = QStringLiteral("10010004350");
}

TControleAnomalieForm::TControleAnomalieForm(QWidget* parent) : TZelvaneForm(parent, 159) {
  setObjectName(QStringLiteral("ControleAnomalieForm"));
  auto* grid = new QGridLayout(this);
  // Creates a word-wrapped label, named so that Traduire can find it, in one grid cell spanning
  // span columns.
  const auto label = [&](const char* name, int row, int col, int span = 1) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    grid->addWidget(l, row, col, 1, span);
    return l;
  };
  // The explanation spans all three columns above the edit row.
  label("Label5", 0, 0, 3)
      ->setText(shared::LanguageText(8526, "Les écarts seront affichés dès que leur pourcentage par rapport au total du bilan ou du compte de  "
                               "résultat est supérieur à :"));
  label("Label1", 1, 0);
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("OvcNumberEdit1"));
  grid->addWidget(FEdit, 1, 1);
  // The "%" sits right of the edit because the user types a percentage, not the stored fraction.
  label("Label3", 1, 2)->setText(QStringLiteral("%"));
  FckDef = new QCheckBox(shared::LanguageText(8444, "Par défaut"), this);
  FckDef->setObjectName(QStringLiteral("ckDef"));
  FckDef->setToolTip(shared::LanguageText(8445, "Activera la valeur actuelle pour les nouveaux dossiers"));
  grid->addWidget(FckDef, 2, 0, 1, 3);
  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("Button2"));
  connect(ok, &QPushButton::clicked, this, &TControleAnomalieForm::Button1Click);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(btAide());
  grid->addLayout(buttons, 3, 0, 1, 3);
  // Without a parameter book the edit starts empty.
  if (shared::GetBookByIndex(shared::biParams)) FEdit->setText(TAnomalyThreshold::Shown(app::GetParamNumber(kThreshold)));
  FormCreate();
}

void TControleAnomalieForm::Traduire() {
  setWindowTitle(Tr(5901, "Précision des contrôles d'anomalie"));
  findChild<QLabel*>(QStringLiteral("Label1"))->setText(Tr(5882, "Seuil d'affichage des anomalies :"));
  findChild<QPushButton*>(QStringLiteral("Button1"))->setText(Tr(5898, "OK"));
  findChild<QPushButton*>(QStringLiteral("Button2"))->setText(Tr(5899, "Annuler"));
}

void TControleAnomalieForm::Button1Click() {
  const bool done = TAnomalyThreshold::Apply(
      FEdit->text(), FckDef->isChecked(),
      [](double fraction) {
        // The book is checked again at click time, so a fraction is written only while the
        // parameter book is open.
        if (shared::GetBookByIndex(shared::biParams)) app::SetParamNumber(kThreshold, fraction);
      },
      [] {
        // The recalculation is skipped when there is no main window.
        if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
      });
  if (done) accept();
  else FEdit->setFocus(); // not a number: the dialog stays open
}

} // namespace zelvane::settings::forms
