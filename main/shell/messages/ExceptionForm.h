#pragma once
// The exception log window ("Erreur de l'application"): shows the records of the exception log and
// stays on top; created hidden at start-up.
#include <QApplication>
#include <QDialog>

class QPlainTextEdit;

namespace zelvane::app {

class TfrmException : public QDialog {
  Q_OBJECT
public:
  explicit TfrmException(QWidget* parent = nullptr);
  ~TfrmException() override;
  QPlainTextEdit* mmLog() const { return FmmLog; }

private:
  QPlainTextEdit* FmmLog;
};

// The application object: an exception that reaches the event loop is recorded in the exception
// log, shown, and the program goes on.
class TZelvaneApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zelvane::app
