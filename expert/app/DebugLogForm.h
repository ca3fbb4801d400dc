#pragma once
// "Mode débug ": the log window "Erreur de l'application", always on top, that receives every
// error of the program while the mode is on; nothing is written to a file.
#include <QDateTime>
#include <QWidget>

class QPlainTextEdit;

namespace zelvane::expert {

class TDebugLogForm : public QWidget {
  Q_OBJECT
public:
  explicit TDebugLogForm(QWidget* parent = nullptr);
  // "Exception " + kind + " " + date and time + ": " + message, then an empty line; shows the window.
  void AddError(const QString& kind, const QString& message, const QDateTime& when = QDateTime::currentDateTime());
  static QString Line(const QString& kind, const QString& message, const QDateTime& when);
  QString Text() const;

private:
  QPlainTextEdit* FLog = nullptr;
};

} // namespace zelvane::expert
