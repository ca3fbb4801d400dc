/*
 * Builds a three-button question dialog whose buttons end it with Yes, No or Cancel as the exec
 * result, and moves the mouse pointer onto the dialog when it is shown.
 */
#include "main/output/reports/forms/ConfirmMosaiq.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QCursor>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

TConfirmMosaiq::TConfirmMosaiq(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConfirmMosaiq"));
  setWindowTitle(shared::LanguageText(8459, "Confirmation"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(400, 165);
  auto* layout = new QVBoxLayout(this);
  // Each button ends the dialog through done with its own answer, so exec returns 1, 2 or 0 as
  // listed in TAnswer.
  auto button = [this, layout](const char* name, const QString& caption, int result) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    layout->addWidget(b);
    return b;
  };
  button("btModifier", shared::LanguageText(8328, "Modifier ce panneau de la mosaïque"), Yes)->setDefault(true);
  button("btPleinEcran", shared::LanguageText(8329, "Passer en plein écran"), No);
  button("btAnnuler", shared::LanguageText(1, "Annuler"), Cancel);
  auto* hidden = new QCheckBox(this);
  hidden->hide();
}

void TConfirmMosaiq::showEvent(QShowEvent* e) {
  // The base show runs first, so frameGeometry holds the shown position when the pointer is moved.
  QDialog::showEvent(e);
  // The pointer goes to the dialog's left edge, at its height.
  QCursor::setPos(frameGeometry().left(), QCursor::pos().y());
}

} // namespace zelvane::reports::forms
