#pragma once
// The button row of the analysis dialogs: OK (default), Annuler (closes with Cancel) and the
// form's help button, right-aligned.
#include "main/shell/ZelvaneForm.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zelvane::analysis::forms {

inline QHBoxLayout* DialogButtons(app::TZelvaneForm& form, QPushButton*& ok) {
  ok = new QPushButton(&form);
  ok->setObjectName(QStringLiteral("btOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(&form);
  cancel->setObjectName(QStringLiteral("btAnnuler"));
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(form.btAide());
  return buttons;
}

} // namespace zelvane::analysis::forms
