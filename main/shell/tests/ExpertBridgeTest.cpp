/*
 * Exercises the hand-off of a dossier to the expert program through a TExpertBridgeHost whose
 * callbacks are replaced by recorders. TBridge roots every path in a temporary folder, sends the
 * IPC registry there, and captures XML writes, user messages, traces and program starts. Each
 * write stores its own running count in the file, so a listener can tell which write it saw. The
 * tests cover three cases: a missing program and then a present one, a running program listening
 * on a window endpoint, and the built expert program started offscreen until its window appears.
 */
#include "main/window/commands/ExpertBridge.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ui/Shell.h"
#include "shared/WindowMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/types.h>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// Owns the temporary folder for as long as the host lives, so every path handed to the host stays
// valid.
struct TBridge {
  QTemporaryDir Dir;
  TExpertBridgeHost Host;
  QStringList Messages, Traces;
  QList<QStringList> Starts;
  // Incremented before each write, so expert.xml holds "1" after the first hand-off and "2" after
  // the second.
  int Writes = 0;
  TBridge() {
    // Windows that tests running at the same time register stay out of sight.
    qputenv("ZELVANE_IPC_DIR", Dir.filePath(QStringLiteral("ipc")).toLocal8Bit());
    // Comes back as the lParam of every message and as the last start argument "4242".
    Host.MainHandle = 4242;
    Host.ExchangeFolder = Dir.filePath(QStringLiteral("expert"));
    Host.ProgramFolder = Dir.filePath(QStringLiteral("program"));
    QDir().mkpath(Host.ProgramFolder);
    // Creates the parent folder itself because the exchange folder does not exist yet. It ignores
    // its second argument and reports success on every call.
    Host.WriteXml = [this](const QString& path, QString&) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(QByteArray::number(++Writes));
      return true;
    };
    Host.ShowMessage = [this](const QString& t) { Messages << t; };
    Host.Trace = [this](const QString& t) { Traces << t; };
    // Records the program, then the working folder, then the arguments, so Starts[i][1] is the
    // folder. It returns 99 as a process id without starting anything.
    Host.Start = [this](const QString& program, const QStringList& args, const QString& folder) {
      Starts << (QStringList{program, folder} + args);
      return qint64(99);
    };
  }
  // Returns an empty string while no file has been written, which gives the first entry "1/4242/"
  // in the running-program test.
  QString Xml() const {
    QFile f(Host.ExchangeFolder + QStringLiteral("/expert.xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  // An owner-executable shell script at ExpertProgramPath is enough for the program to count as
  // present. The recording Start never runs it.
  void MakeProgram() {
    QFile f(ExpertProgramPath(Host.ProgramFolder));
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n");
    f.setPermissions(f.permissions() | QFile::ExeOwner);
  }
};

} // namespace

TEST(ExpertBridge, WithoutTheExpertProgramStartsIt) {
  TBridge b;
  // With no program file the dossier is still written and the call still returns true; only the
  // message tells the user.
  EXPECT_TRUE(SendDossierToExpert(b.Host));
  EXPECT_EQ(b.Xml(), QStringLiteral("1"));
  EXPECT_EQ(b.Messages, QStringList{QStringLiteral("Erreur : Fichier non trouvé")});
  EXPECT_TRUE(b.Starts.isEmpty());
  b.MakeProgram();
  b.Messages.clear();
  EXPECT_TRUE(SendDossierToExpert(b.Host));
  ASSERT_EQ(b.Starts.size(), 1);
  EXPECT_EQ(b.Starts[0], (QStringList{ExpertProgramPath(b.Host.ProgramFolder), b.Host.ExchangeFolder,
                                      QStringLiteral("/ZELVANE7"), QStringLiteral("4242")}));
  // A view request starts the program again, with "/VUE=<page>" as its last argument.
  ShowExpertView(b.Host, 3);
  ASSERT_EQ(b.Starts.size(), 2);
  EXPECT_EQ(b.Starts[1].last(), QStringLiteral("/VUE=3"));
  EXPECT_TRUE(b.Messages.isEmpty());
}

// A running expert program hears wParam 1 before the file changes and 0 after, both with the handle.
TEST(ExpertBridge, RunningExpertProgramIsToldAroundTheWrite) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  // Posted IPC messages are delivered only through this application's event loop.
  QCoreApplication app(argc, argv); // posted messages run in the event loop
  TBridge b;
  // Created after TBridge, so the window registers in the temporary IPC folder where the bridge
  // looks. Finding it, the bridge posts messages instead of starting the program.
  ipc::TWindowEndpoint endpoint(QStringLiteral("TfrmExpertMainForm"));
  ASSERT_TRUE(endpoint.IsListening());
  QStringList seen;
  endpoint.SetHandler([&](const ipc::TMessage& m) {
    // The file content is read at the moment each message arrives, which shows whether the write
    // happened before or after that message.
    if (m.Msg == shared::WmZelvaneExpert()) seen << QStringLiteral("%1/%2/%3").arg(m.wParam).arg(m.lParam).arg(b.Xml());
    return ipc::LRESULT(1);
  });
  ASSERT_TRUE(SendDossierToExpert(b.Host));
  QElapsedTimer t;
  t.start();
  while (seen.size() < 2 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("1/4242/"), QStringLiteral("0/4242/1")}));
  EXPECT_TRUE(b.Starts.isEmpty());
  // A view without a viewer window: the dossier is handed over, then the page asked.
  seen.clear();
  // The file already holds "1" from the previous hand-off, so the expected "1/4242/1" is the
  // notice before the second write and "0/4242/2" is the notice after it.
  ShowExpertView(b.Host, 2);
  t.restart();
  while (seen.size() < 3 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("1/4242/1"), QStringLiteral("0/4242/2"), QStringLiteral("22/4242/2")}));
}

// The real expert program, started offscreen by the hand-off, opens its window of the class the
// bridge looks for.
TEST(ExpertBridge, StartsTheRealExpertProgram) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  QCoreApplication app(argc, argv);
  TBridge b;
  // Keeps the started program's settings and data inside the temporary folder. The offscreen
  // platform lets it open a window without a display.
  qputenv("ZELVANE_CONFIG_DIR", b.Dir.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", b.Dir.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  b.Host.ProgramFolder = QStringLiteral(ZELVANE_PROGRAM_DIR);
  // ZELVANE_PROGRAM_DIR is the build's program folder. The test is skipped rather than failed when
  // no executable exists there.
  if (!QFileInfo(ExpertProgramPath(b.Host.ProgramFolder)).isExecutable()) GTEST_SKIP() << "ZelvaneExpert is not built";
  qint64 pid = 0;
  // The real launcher replaces the recorder, and the pid is kept for the window lookup and the
  // kill.
  b.Host.Start = [&](const QString& program, const QStringList& args, const QString& folder) {
    pid = ui::StartProgram(program, args, folder);
    return pid;
  };
  ASSERT_TRUE(SendDossierToExpert(b.Host));
  ASSERT_GT(pid, 0) << b.Messages.join(u'\n').toStdString();
  QElapsedTimer t;
  t.start();
  ipc::HWND window = 0;
  // Polls for up to 30 s for a window of kExpertWindowClass owned by that process.
  while (!window && t.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    window = ipc::FindProcessWindow(pid, QLatin1String(kExpertWindowClass));
  }
  ::kill(pid_t(pid), SIGKILL);
  EXPECT_NE(window, ipc::HWND(0));
}
