#pragma once
// The progress of a note generation on screen: the main window's panel "Rédaction en cours" and
// the wait window follow the walk's parts; the elapsed time goes to a status pane.
#include "expert/note/NoteGenerator.h"

#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;

namespace zelvane::expert {

class TfrmWait;

class TNoteProgressDisplay : public INoteProgress {
public:
  // `window` holds the panel and owns the wait window; `pane` shows the elapsed time when
  // `siteAdmin`.
  TNoteProgressDisplay(QWidget* window, QLabel* pane, bool siteAdmin);

  // The panel at `total` parts, none complete, centred in the window and in front.
  void ShowProgress(int total);
  void Start(int total) override;
  void Step(int parts) override;
  void Finish(qint64 elapsedMs) override;

  QFrame* Panel() const { return FPanel; }
  QProgressBar* Bar() const { return FBar; }
  TfrmWait* Wait() const { return FWait; }
  // Whole seconds, to the nearest, then " secondes".
  static QString ElapsedText(qint64 elapsedMs);

private:
  QWidget* FWindow;
  QPointer<QLabel> FPane;
  bool FSiteAdmin;
  QFrame* FPanel = nullptr;
  QProgressBar* FBar = nullptr;
  TfrmWait* FWait = nullptr;
  int FShown = -1; // the last value painted, in thousandths of the total
};

} // namespace zelvane::expert
