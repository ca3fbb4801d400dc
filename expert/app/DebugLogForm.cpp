#include "expert/app/DebugLogForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::expert {

TDebugLogForm::TDebugLogForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Erreur de l'application"));
  auto* lay = new QVBoxLayout(this);
  FLog = new QPlainTextEdit;
  FLog->setReadOnly(true);
  lay->addWidget(FLog);
  auto* bas = new QHBoxLayout;
  bas->addStretch(1);
  auto* fermer = new QPushButton(QStringLiteral("Fermer"));
  connect(fermer, &QPushButton::clicked, this, &QWidget::close);
  bas->addWidget(fermer);
  lay->addLayout(bas);
  resize(640, 360);
}

QString TDebugLogForm::Line(const QString& kind, const QString& message, const QDateTime& when) {
  return QStringLiteral("Exception ") + kind + QLatin1Char(' ') + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(": ") +
         message;
}

void TDebugLogForm::AddError(const QString& kind, const QString& message, const QDateTime& when) {
  FLog->appendPlainText(Line(kind, message, when));
  FLog->appendPlainText(QString());
  show();
  raise();
}

QString TDebugLogForm::Text() const { return FLog->toPlainText(); }

} // namespace zelvane::expert
