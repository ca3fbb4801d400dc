/*
 * Asks whether the tax forms are entered in a light or a complete way. Every visible text comes
 * from the history book through InputChoiceTexts, read at construction by FormShow. Ok writes the
 * chosen option back into the same book as 0 or 1, marks the dossier modified and recalculates.
 * Without a history book, the widgets keep their empty texts and Ok only closes the dialog.
 */
#include "main/analysis/forms/ConseilSaisieDlg.h"

#include "main/analysis/IfrsChoices.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

TConseilSaisieDlg::TConseilSaisieDlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("ConseilSaisieDlg"));
  setWindowTitle(shared::LanguageText(7939, "Saisie manuelle des données"));
  // Every label wraps, so a long text read from the book spans several lines within the dialog's
  // minimum width.
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
  };
  lbTitre = label("lbTitre");
  QFont bold = lbTitre->font();
  bold.setBold(true);
  lbTitre->setFont(bold);
  lbExplication1 = label("lbExplication1");
  lbExplication2 = label("lbExplication2");
  lbNote1 = label("lbNote1");
  lbNote2 = label("lbNote2");
  // Radio buttons on several lines: their text in a label beside them.
  RadioButton1 = new QRadioButton(this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  // The first option is preselected, so Ok always has a choice to write.
  RadioButton1->setChecked(true);
  Ok = new QPushButton(QStringLiteral("Ok"), this);
  Ok->setObjectName(QStringLiteral("Ok"));
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, &TConseilSaisieDlg::OkClick);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : {static_cast<QWidget*>(lbTitre), static_cast<QWidget*>(lbExplication1), static_cast<QWidget*>(lbExplication2),
                     static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2), static_cast<QWidget*>(lbNote1),
                     static_cast<QWidget*>(lbNote2)})
    layout->addWidget(w);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(Ok);
  layout->addLayout(row);
  setMinimumWidth(520);
  // Called from the constructor, so the texts are in place before the dialog is first shown.
  FormShow();
}

void TConseilSaisieDlg::FormShow() {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) return;
  // The texts come in a fixed order: title, two explanations, the two options, then two notes.
  // value(i) gives an empty text for a missing entry, so a short list leaves the later widgets
  // blank.
  const QStringList t = InputChoiceTexts(*history);
  lbTitre->setText(t.value(0));
  lbExplication1->setText(t.value(1));
  lbExplication2->setText(t.value(2));
  RadioButton1->setText(t.value(3));
  RadioButton2->setText(t.value(4));
  lbNote1->setText(t.value(5));
  lbNote2->setText(t.value(6));
  // Only a result of 1 or more switches the book's sheet; anything lower leaves the current sheet.
  const int historique = history->FindSheet(QStringLiteral("historique"));
  if (historique >= 1) history->SetSheet(historique);
}

void TConseilSaisieDlg::OkClick() {
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) {
    // RadioButton1 is written as 0, RadioButton2 as 1.
    WriteInputChoice(*history, RadioButton1->isChecked() ? 0 : 1);
    app::Zelvane().SetModified(true);
    // The main window's recalculation is used when there is one; the book recalculates itself only
    // without it.
    if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
    else history->Recalc();
  }
  // Accepted even when no history book exists and nothing was written.
  accept();
}

} // namespace zelvane::analysis::forms
