#pragma once
// A helper process a test or a benchmark starts (a loopback service, a session bus) ends with the
// process that started it, even when that one is killed: the kernel sends it SIGKILL when its
// parent goes, and a parent gone before the child was set up ends it at once.
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace zelvane {

inline void EndWithParent(QProcess& process) {
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
  });
}

} // namespace zelvane
