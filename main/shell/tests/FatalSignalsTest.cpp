// A crash leaves its record in the exception log file: the signal, the date, the stack.
#include "main/shell/messages/ExceptionLog.h"
#include "main/shell/messages/FatalSignals.h"
#include "main/shell/tests/ShellTestSupport.h"

#include <QFile>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelvane::app;

namespace {

// Volatile, so the store at every recursion level is kept.
volatile int gDepth = 0;

// Recursion until the stack runs out, as an event sent round for ever does.
int Deeper(int n) {
  // A volatile 256-byte buffer in each frame uses up the stack quickly. Because pad[0] is added
  // after the recursive call, that call is not the last step of the function.
  volatile char pad[256];
  pad[0] = char(n);
  gDepth = n;
  if (n < 0) return 0;
  return Deeper(n + 1) + pad[0];
}

class FatalSignals : public shelltest::TShellTest {};

} // namespace

TEST_F(FatalSignals, ACrashIsRecordedBeforeTheProcessEnds) {
  struct TCase { const char* Name; int Signal; void (*Crash)(); } cases[] = {
      {"SIGSEGV", SIGSEGV, [] { std::_Exit(Deeper(1)); }},
      {"SIGABRT", SIGABRT, [] { std::abort(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log is removed first, so every line read back comes from this crash alone.
    QFile::remove(TExceptionLog::FilePath());
    // The crash happens in a forked child, so the test process survives to read the log.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The handler is installed only in the child, so the test process keeps its default signal
      // handling.
      InstallFatalSignalLog();
      c.Crash();
      // Reached only if the crash did not happen; WIFSIGNALED then fails in the parent.
      std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The handler must end the process by the same signal after writing the log, not by a normal
    // exit.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the process ends as the signal would end it";
    EXPECT_EQ(WTERMSIG(status), c.Signal);
    QFile log(TExceptionLog::FilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Exception ") + c.Name + QLatin1Char(' '))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" (OS Exception)"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("  Exception occured at $")));
    EXPECT_EQ(lines[2], QStringLiteral("  Stack:"));
    EXPECT_FALSE(lines[3].isEmpty()) << "at least one frame";
  }
}
