// The program's throw hook: exceptions caught anywhere are logged once, with the frame that handles
// them, from the program's own code, the runtime's and other threads; rethrows are not new records.
#include "main/shell/ShellFlags.h"
#include "main/shell/messages/ExceptionLog.h"
#include "main/shell/messages/ZelvaneError.h"
#include "platform/sheet/formula/Evaluator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// Not inlined: its frame is the one that handles.
[[gnu::noinline]] bool CatchOwn() {
  try {
    throw EFichierNonCharge(QStringLiteral("Le fichier eval.ztw n'est pas chargé en mémoire"));
  } catch (const EZelvaneError&) {
    return true;
  }
}

[[gnu::noinline]] int CatchFromTheRuntime() {
  try {
    return std::stoi("pas un nombre");
  } catch (const std::invalid_argument&) {
    return -1;
  }
}

[[gnu::noinline]] int CatchARethrow() {
  try {
    try {
      throw std::out_of_range("première");
    } catch (...) {
      throw;
    }
  } catch (const std::exception&) {
    return 1;
  }
}

QStringList Heads() {
  QStringList heads;
  for (const QString& line : ExceptionLog().Lines())
    if (line.startsWith(QStringLiteral("Exception "))) heads << line.section(u' ', 0, 1);
  return heads;
}

TEST(ThrowHook, HandledExceptionsAreLoggedOnce) {
  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
  int argc = 1;
  char name[] = "main_throw_hook_tests";
  char* argv[] = {name};
  QCoreApplication application(argc, argv);
  ASSERT_TRUE(ThrowHookInstalled());
  int shown = 0;
  ExceptionLog().OnRecord = [&shown] { ++shown; };

  // Nothing is noted while the program has no exception window.
  EXPECT_TRUE(CatchOwn());
  EXPECT_TRUE(ExceptionLog().Lines().isEmpty());

  RecordRaisedExceptions() = true;
  // A formula's error value inside the engine is not the program's exception.
  try {
    throw sheet::EValueError{sheet::TErrorKind::Value};
  } catch (const sheet::EValueError&) {
  }
  EXPECT_TRUE(ExceptionLog().Lines().isEmpty());
  EXPECT_TRUE(CatchOwn());
  EXPECT_EQ(CatchFromTheRuntime(), -1);
  EXPECT_EQ(CatchARethrow(), 1);
  EXPECT_EQ(Heads(), (QStringList{QStringLiteral("Exception EFichierNonCharge"), QStringLiteral("Exception std::invalid_argument"),
                                  QStringLiteral("Exception std::out_of_range")}));
  EXPECT_EQ(shown, 3);
  const QStringList lines = ExceptionLog().Lines();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": Le fichier eval.ztw n'est pas chargé en mémoire")));
  // Each record names one handling frame, and the file holds the records, one blank line after each.
  EXPECT_EQ(lines.filter(QStringLiteral(", handles exception)")).size(), 3);
  EXPECT_EQ(lines.filter(QStringLiteral("      Handler at $")).size(), 3);
  QFile file(TExceptionLog::FilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), lines.join(u'\n') + u'\n');

  // Another thread's exception reaches the log in the GUI thread.
  std::thread worker([] { CatchFromTheRuntime(); });
  worker.join();
  EXPECT_EQ(Heads().size(), 3);
  QCoreApplication::processEvents();
  EXPECT_EQ(Heads().size(), 4);

  // The demonstration mode silences it.
  ShellFlags().DemonstrationMode = true;
  CatchOwn();
  EXPECT_EQ(Heads().size(), 4);
  ShellFlags().DemonstrationMode = false;
  RecordRaisedExceptions() = false;
  ExceptionLog().OnRecord = nullptr;
}

} // namespace
