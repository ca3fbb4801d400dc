#pragma once
// Test helper: the programs of the suite that a test started (their windows registered in the
// test's own message folder) end with the test, whatever it asserted.
#include "platform/ipc/Messaging.h"
#include "platform/ipc/tests/WaitFor.h"

#include <csignal>
#include <sys/types.h>

namespace zelvane::ipc::testing {

// Asks each other process with a window in this process's message folder to end, then kills the
// ones that do not within a few seconds.
inline void EndOtherProcessesWithWindows() {
  const qint64 self = QCoreApplication::applicationPid();
  for (const TWindowInfo& w : EnumWindows()) {
    const pid_t pid = pid_t(w.ProcessId);
    if (pid <= 0 || w.ProcessId == self || ::kill(pid, 0) != 0) continue;
    ::kill(pid, SIGTERM);
    if (!WaitFor([pid] { return ::kill(pid, 0) != 0; }, 5000)) ::kill(pid, SIGKILL);
  }
}

} // namespace zelvane::ipc::testing
