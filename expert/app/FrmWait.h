#pragma once
// The wait window while the note is written: borderless, on top, centred on the main window.
#include <QWidget>

class QProgressBar;

namespace zelvane::expert {

class TfrmWait : public QWidget {
  Q_OBJECT
public:
  explicit TfrmWait(QWidget* parent = nullptr);
  QProgressBar* Progress() const { return FProgress; }
  // Centred on `over` (the screen when none), shown on top.
  void MontreSur(const QWidget* over);

private:
  QProgressBar* FProgress = nullptr;
};

// The label and the bar "Rédaction en cours" of the wait window and the main window's panel.
QProgressBar* RedactionEnCours(QWidget* panel, const QString& barName);

} // namespace zelvane::expert
