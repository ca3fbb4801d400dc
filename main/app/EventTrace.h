#pragma once
// Timing from outside the program: with ZELVANE_EVENT_TRACE=<file>, the running program writes a
// line per moment a driver needs, each stamped with the wall clock in microseconds (comparable
// with the driver's own clock): its start, each key the window system delivers, each widget paint
// (start, end, widget class, window class, area), each wait of the event loop that follows work,
// and, once a dossier's window has painted, the input cell it made current ("ready").
#include "main/shell/messages/ExceptionForm.h"

#include <QString>

namespace zelvane::app {

// The moment main() began, for the trace (called first thing in main).
void MarkMainEntered();

class TTracedApplication : public TZelvaneApplication {
public:
  TTracedApplication(int& argc, char** argv);
  ~TTracedApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;
  // Starts watching for the open dossier's window; a no-op without a trace.
  void WatchDossier();

private:
  void Write(const QString& line);
  class TTrace;
  TTrace* FTrace = nullptr;
};

} // namespace zelvane::app
