#include "main/dossier/forms/ErreurFormules.h"

#include "main/dossier/FormulaChecks.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::dossier {

TErreurFormules::TErreurFormules(QWidget* parent) : TZelvaneForm(parent) {
  setWindowTitle(shared::LanguageText(8330, "Erreur de récupération de formule"));
  auto* layout = new QVBoxLayout(this);
  auto label = [&](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    layout->addWidget(l);
  };
  label(FormulaErrorIntro());
  Memo1 = new QPlainTextEdit(this);
  layout->addWidget(Memo1);
  label(FormulaErrorCause());
  label(FormulaErrorAdvice());
  CheckBox1 = new QCheckBox(shared::LanguageText(8331, "Ne plus afficher cette alerte et ignorer les erreurs suivantes"), this);
  layout->addWidget(CheckBox1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(shared::LanguageText(0, "&Ok"), this);
  auto* valider = new QPushButton(shared::LanguageText(8332, "&Valider"), this);
  auto* annuler = new QPushButton(shared::LanguageText(1, "&Annuler"), this);
  valider->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(valider);
  buttons->addWidget(annuler);
  buttons->addWidget(btAide());
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::reject);
  connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(valider, &QPushButton::clicked, this, &TErreurFormules::Button2Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TErreurFormules::CheckBox1Click);
  FormCreate();
}

void TErreurFormules::SetFormula(sheet::TBook& book, int row, int col, const QString& formula) {
  FBook = &book;
  FRow = row;
  FCol = col;
  Memo1->setPlainText(formula);
}

void TErreurFormules::showEvent(QShowEvent* event) {
  CheckBox1->setChecked(!FormulaAlertsEnabled());
  TZelvaneForm::showEvent(event);
}

void TErreurFormules::CheckBox1Click() { FormulaAlertsEnabled() = !CheckBox1->isChecked(); }

void TErreurFormules::Button2Click() {
  if (FBook && SetLocalFormula(*FBook, FRow, FCol, Memo1->toPlainText())) {
    accept();
    return;
  }
  ui::ShowMessage(shared::LanguageText(8333, "La Formule n'est pas correcte."));
}

void InstallFormulaErrorWindow() {
  SetFormulaErrorPresenter([](sheet::TBook& book, int row, int col, const QString& formula) {
    static TErreurFormules* window = new TErreurFormules; // created on first use, kept
    window->SetFormula(book, row, col, formula);
    window->exec();
  });
}

} // namespace zelvane::dossier
