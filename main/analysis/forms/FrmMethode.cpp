/*
 * Builds the frame shown for one forced method: a bold title, the earlier forced state as a
 * disabled box, then two radio rows (retain or set aside), each with a display-only box and a
 * coloured tag saying whether that choice is recommended. The entry's PreviousState decides the
 * order of the two rows, and its Choice decides which radio starts checked. Retained reports the
 * checked radio when the update window reads the frame back. The click handlers only switch which
 * of the two display boxes looks enabled.
 */
#include "main/analysis/forms/FrmMethode.h"

#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

TfrmMethode::TfrmMethode(const TMethodEntry& e, QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  lbMethode = new QLabel(e.Title, this);
  QFont bold = lbMethode->font();
  bold.setBold(true);
  lbMethode->setFont(bold);
  lbPreviousState = new QLabel(e.PreviousState ? shared::LanguageText(7951, "1. Vous avez précédemment \"forcé\" en retenant, à l'opposé de la "
                                                                      "préconisation automatique, cette méthode dans l'état :")
                                               : shared::LanguageText(7952, "1. Vous avez précédemment \"forcé\" en écartant, à l'opposé de la "
                                                                      "préconisation automatique, cette méthode dans l'état :"),
                               this);
  lbPreviousState->setWordWrap(true);
  cbOld = new QCheckBox(ShownName(e, e.PreviousName), this);
  cbOld->setChecked(e.PreviousState);
  cbOld->setEnabled(false);
  auto* review = new QLabel(shared::LanguageText(7953, "2. Il vous est proposé de réexaminer votre choix en fonction de la nouvelle préconisation :"), this);
  review->setWordWrap(true);
  rbRetenir = new QRadioButton(shared::LanguageText(7954, "la retenir"), this);
  rbRetenir->setObjectName(QStringLiteral("rbRetenir"));
  rbEcarter = new QRadioButton(shared::LanguageText(7955, "l'écarter"), this);
  rbEcarter->setObjectName(QStringLiteral("rbEcarter"));
  cbRetenir = new QCheckBox(ShownName(e, e.StateText), this);
  cbRetenir->setChecked(true);
  cbEcarter = new QCheckBox(ShownName(e, e.StateText), this);
  cbEcarter->setChecked(false);
  for (QCheckBox* box : {cbRetenir, cbEcarter}) box->setAttribute(Qt::WA_TransparentForMouseEvents); // shown, never changed
  // The set-aside box keeps its unchecked state, but the ShownName text given at construction is
  // replaced by a fixed caption, so the two rows read differently.
  cbEcarter->setText(shared::LanguageText(7956, "Envisageable mais périphérique"));
  lbRetenir = new QLabel(this);
  lbEcarter = new QLabel(this);
  const QString yes = QStringLiteral("<span style='color:green'>%1</span>").arg(shared::LanguageText(7957, "(choix préconisé)"));
  const QString no = QStringLiteral("<span style='color:red'>%1</span>").arg(shared::LanguageText(7958, "(choix non préconisé)"));
  // Recommended true puts the green tag on the retain row and the red one on the set-aside row;
  // false swaps them.
  lbRetenir->setText(e.Recommended ? yes : no);
  lbEcarter->setText(e.Recommended ? no : yes);
  auto* rows = new QGridLayout;
  // The row of the earlier choice first.
  const int retainRow = e.PreviousState ? 0 : 1;
  rows->addWidget(rbRetenir, retainRow, 0);
  rows->addWidget(cbRetenir, retainRow, 1);
  rows->addWidget(lbRetenir, retainRow, 2);
  // 1 - retainRow puts set aside in the other grid row: PreviousState true gives retain at row 0
  // and set aside at row 1, and false gives the reverse.
  rows->addWidget(rbEcarter, 1 - retainRow, 0);
  rows->addWidget(cbEcarter, 1 - retainRow, 1);
  rows->addWidget(lbEcarter, 1 - retainRow, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbMethode);
  layout->addWidget(lbPreviousState);
  layout->addWidget(cbOld);
  layout->addWidget(review);
  layout->addLayout(rows);
  connect(rbRetenir, &QRadioButton::clicked, this, &TfrmMethode::rbRetenirClick);
  connect(rbEcarter, &QRadioButton::clicked, this, &TfrmMethode::rbEcarterClick);
  // Checking a radio from code does not emit clicked, so the handler is called directly to give
  // the display boxes the matching enabled state.
  if (e.Choice) rbRetenir->setChecked(true), rbRetenirClick();
  else rbEcarter->setChecked(true), rbEcarterClick();
}

// Only the radio carries the choice; the display boxes never change state.
bool TfrmMethode::Retained() const { return rbRetenir->isChecked(); }

// Enables the box of the chosen row and greys the other, so the selection can be seen beside the
// radio.
void TfrmMethode::rbRetenirClick() {
  cbRetenir->setEnabled(true);
  cbEcarter->setEnabled(false);
}

void TfrmMethode::rbEcarterClick() {
  cbEcarter->setEnabled(true);
  cbRetenir->setEnabled(false);
}

} // namespace zelvane::analysis::forms
