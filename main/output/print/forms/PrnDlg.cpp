/*
 * Builds the print run's progress box: a non-modal window that stays above other windows and holds
 * one translated line under a translated title.
 */
#include "main/output/print/forms/PrnDlg.h"
#include "shared/LanguageLibrary.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelvane::print::forms {

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close or system buttons.
TPrnDlg::TPrnDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("PrnDlg"));
  setWindowTitle(shared::LanguageText(8429, "Information"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(shared::LanguageText(8438, "Impression en cours, merci de patienter...."), this));
  // Non-modal, so the run continues while the box is shown.
  setModal(false);
}

} // namespace zelvane::print::forms
