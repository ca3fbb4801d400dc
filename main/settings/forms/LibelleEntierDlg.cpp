/*
 * Shows, read-only, the whole column-1 label of the row visible in the current workbook window.
 * The text is taken once at construction through a temporary label-language host; Close accepts
 * the dialog.
 */
#include "main/settings/forms/LibelleEntierDlg.h"

#include "main/settings/forms/LabelLanguageHost.h"
#include "main/settings/forms/FormText.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::settings::forms {

TLibelleEntierDlg::TLibelleEntierDlg(QWidget* parent) : TZelvaneForm(parent, 114) {
  setObjectName(QStringLiteral("LibelleEntierDlg"));
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("mmLibelleEntier"));
  FMemo->setReadOnly(true);
  auto* close = new QPushButton(this);
  close->setObjectName(QStringLiteral("btFermer"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMemo);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(btAide());
  layout->addLayout(buttons);
  // The text is fixed when the dialog opens. It is empty when no workbook window was current.
  FMemo->setPlainText(app::TLabelLanguageHost().CurrentRowLabel());
  FormCreate();
}

void TLibelleEntierDlg::Traduire() {
  setWindowTitle(Tr(2500, "Libellé entier"));
  findChild<QPushButton*>(QStringLiteral("btFermer"))->setText(Tr(3, "Fermer"));
}

} // namespace zelvane::settings::forms
