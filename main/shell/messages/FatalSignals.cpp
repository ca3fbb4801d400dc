/*
 * Writes a record of a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT) to the exception
 * log file and to standard error, then lets the signal end the process. InstallFatalSignalLog
 * copies the log path and today's date into fixed buffers, loads backtrace once, sets up a stack
 * of its own for the handler and installs OnFatalSignal for each signal. The handler reads only
 * those buffers and writes with write(2). PrepareFatalSignalLog must be called again when the path
 * or the day changes, or later records carry the old path or date.
 */
#include "main/shell/messages/FatalSignals.h"

#include "main/shell/messages/ExceptionLog.h"
#include "main/shell/ShellFlags.h"
#include "platform/text/DateText.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace zelvane::app {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kDateSize = 32;
constexpr int kFrames = 64;

// An empty gPath (first byte 0) means no file is written; the record then goes to standard error
// alone.
char gPath[kPathSize];
char gDate[kDateSize];

const char* SignalName(int signal) {
  switch (signal) {
  case SIGSEGV: return "SIGSEGV";
  case SIGBUS: return "SIGBUS";
  case SIGILL: return "SIGILL";
  case SIGFPE: return "SIGFPE";
  case SIGABRT: return "SIGABRT";
  default: return "signal";
  }
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped; a zero or
// negative result ends the loop quietly.
void Write(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= std::size_t(n);
  }
}

// Hexadecimal of an address, without the C library's formatting.
void WriteAddress(int fd, const void* p) {
  char out[2 + 2 * sizeof(void*) + 1];
  auto v = reinterpret_cast<std::uintptr_t>(p);
  // Digits are filled from the end, upper case, with no leading zeros or prefix: 0x1F0 gives
  // "1F0", and a null address gives "0".
  int i = int(sizeof(out)) - 1;
  out[i] = 0;
  do {
    out[--i] = "0123456789ABCDEF"[v & 0xF];
    v >>= 4;
  } while (v != 0 && i > 0);
  Write(fd, out + i);
}

void WriteRecord(int fd, int signal, const void* address, void* const* frames, int count) {
  Write(fd, "Exception ");
  Write(fd, SignalName(signal));
  Write(fd, " ");
  Write(fd, gDate);
  Write(fd, " (OS Exception)\n  Exception occured at $");
  WriteAddress(fd, address);
  Write(fd, "\n  Stack:\n");
  // backtrace_symbols_fd writes one line per frame straight to the descriptor, with no memory
  // allocated for the text.
  backtrace_symbols_fd(frames, count, fd);
  Write(fd, "\n");
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  std::array<void*, kFrames> frames{};
  const int count = backtrace(frames.data(), kFrames);
  const void* address = info ? info->si_addr : nullptr;
  // Demonstration mode keeps the record out of the file, as TExceptionLog::Record does; standard
  // error still gets it.
  if (gPath[0] != 0 && !ShellFlags().DemonstrationMode) {
    const int fd = ::open(gPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      WriteRecord(fd, signal, address, frames.data(), count);
      ::close(fd);
    }
  }
  WriteRecord(STDERR_FILENO, signal, address, frames.data(), count);
  // The default action ends the process as the signal would have.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void Copy(char* to, std::size_t size, const QByteArray& from) {
  // Truncates to size - 1 bytes and always ends the text with 0: a 5000-byte path keeps its first
  // 4095 bytes.
  const std::size_t n = std::min(size - 1, std::size_t(from.size()));
  std::memcpy(to, from.constData(), n);
  to[n] = 0;
}

} // namespace

void PrepareFatalSignalLog(const QString& logPath) {
  Copy(gPath, kPathSize, logPath.toLocal8Bit());
  // The date is formed here, outside the handler, so a crash on a later day shows this date until
  // the log is prepared again.
  Copy(gDate, kDateSize, text::DateToStr(QDate::currentDate()).toUtf8());
}

void InstallFatalSignalLog() {
  PrepareFatalSignalLog(TExceptionLog::FilePath());
  // The first call of backtrace loads what it needs; in the handler it must not.
  void* warm[1];
  backtrace(warm, 1);
  // Static, so the 256 KiB stack outlives this call and serves every later signal.
  static std::array<char, 256 * 1024> altStack;
  stack_t stack{};
  stack.ss_sp = altStack.data();
  stack.ss_size = altStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_ONSTACK runs the handler on altStack; SA_RESETHAND restores the default action on entry, so
  // a second fault inside the handler ends the process.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaction(s, &action, nullptr);
}

} // namespace zelvane::app
