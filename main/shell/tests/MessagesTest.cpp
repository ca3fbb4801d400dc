/*
 * Tests message decoding and the single-instance handling. Table tests check the pure helpers:
 * DecodeQevRequest splitting wParam and lParam into kind, source, identifier and registration, the
 * vendor list and command-line text helpers, the open-macro parser and the dossier file kinds.
 * TOpenRouter is driven through lambdas for every outside action, which append to a log, so the
 * order of confirmations and opens is compared as one string. The last tests start the
 * ZELVANE_PROBE program as a later instance while this process holds the first instance and its
 * window endpoint. Events are pumped while it runs so the copied command line can arrive, and the
 * environment variables it reads are restored afterwards.
 */
#include "main/shell/messages/InstanceControl.h"
#include "main/shell/messages/MainMessages.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/IniFile.h"
#include "platform/ipc/Message.h"
#include "platform/ipc/WindowEndpoint.h"
#include "shared/WindowMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

using namespace zelvane;
using namespace zelvane::app;

namespace {
// Adds nothing to TShellTest; it only gives these tests their group name.
class Messages : public shelltest::TShellTest {};
} // namespace

TEST_F(Messages, QevRequests) {
  struct Case { qint64 wParam, lParam; TQevRequest::TKind kind; int source; qint64 id; const char* registration; };
  // The high word of wParam picks the kind: 32 or 0 with a nonzero lParam is a company load whose
  // registration is lParam padded to nine digits, and wParam (32 << 16) | 1, that is 2097153, adds
  // a trailing "C". Sources 12 to 14 pass through with an empty registration; for 14 an lParam
  // whose high word is 1 keeps only its low word, 300, while high word 2 keeps the whole value.
  // Codes 1 and 2 read and write a history block, and code 3 or an all-zero pair gives qkNone.
  const Case cases[] = {
      {32 << 16, 123456, TQevRequest::qkCompanyLoad, 0, 123456, "000123456"},
      {(32 << 16) | 1, 123456, TQevRequest::qkCompanyLoad, 0, 123456, "000123456C"},
      {0, 42, TQevRequest::qkCompanyLoad, 0, 42, "000000042"}, // below 65536 is still a company
      {12 << 16, 552100554, TQevRequest::qkCompanyLoad, 12, 552100554, ""},
      {13 << 16, 77, TQevRequest::qkCompanyLoad, 13, 77, ""},
      {14 << 16, (1 << 16) | 300, TQevRequest::qkCompanyLoad, 14, 300, ""},
      {14 << 16, (2 << 16) | 300, TQevRequest::qkCompanyLoad, 14, (2 << 16) | 300, ""},
      {1 << 16, 0, TQevRequest::qkReadHistoryBlock, 0, 0, ""},
      {2 << 16, 0, TQevRequest::qkWriteHistoryBlock, 0, 0, ""},
      {3 << 16, 0, TQevRequest::qkNone, 0, 0, ""},
      {0, 0, TQevRequest::qkNone, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const TQevRequest r = DecodeQevRequest(c.wParam, c.lParam);
    // Each check streams the raw pair into its failure message, so a failing row can be told
    // apart.
    EXPECT_EQ(r.Kind, c.kind) << c.wParam << "/" << c.lParam;
    EXPECT_EQ(r.Source, c.source) << c.wParam << "/" << c.lParam;
    EXPECT_EQ(r.Identifier, c.id) << c.wParam << "/" << c.lParam;
    EXPECT_EQ(r.Registration, c.registration);
  }
}

TEST_F(Messages, VendorListAndCommandLines) {
  // Entries are split on ';', empty ones are dropped and each is left-padded with '0' to nine
  // characters, so "12" becomes "000000012" and "abc" becomes "000000abc".
  EXPECT_EQ(VendorCompanyList("552100554;12;;abc"), QStringList({"552100554", "000000012", "000000abc"}));
  const QString longList = QString("123456789;").repeated(30); // 300 characters: 255 are used
  // 255 characters hold 25 full ten-character entries plus the five characters "12345", giving 26
  // entries, the last padded to "000012345".
  EXPECT_EQ(VendorCompanyList(longList).size(), 26);
  EXPECT_EQ(VendorCompanyList(longList).last(), "000012345");

  // A single argument is passed as it is; several are each followed by CRLF, and
  // SplitCopiedCommandLine reads both forms back.
  EXPECT_EQ(CommandLineText({"/d/a.zt7"}), "/d/a.zt7");
  EXPECT_EQ(CommandLineText({"a", "b", "c"}), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(SplitCopiedCommandLine("a\r\nb\r\nc\r\n"), QStringList({"a", "b", "c"}));
  EXPECT_EQ(SplitCopiedCommandLine("/d/a.zt7"), QStringList({"/d/a.zt7"}));
}

TEST_F(Messages, OpenMacros) {
  struct Case { const char* macro; const char* path; };
  // A quoted path inside [Open(...)] is taken, including non-ASCII characters; a lone leading
  // quote yields the rest of the text; an unquoted path yields nothing; and "\"\"" yields an empty
  // path that still counts as present.
  const Case cases[] = {{"[Open(\"/d/Société.zt7\")]", "/d/Société.zt7"}, {"\"/d/a.ztz", "/d/a.ztz"},
                        {"[Open(/d/a.zt7)]", nullptr}, {"\"\"", ""}};
  for (const Case& c : cases) {
    const auto path = MacroPath(QString::fromUtf8(c.macro));
    EXPECT_EQ(path.has_value(), c.path != nullptr) << c.macro;
    // Only compared when both sides exist, since a nullopt result has no path to compare.
    if (path && c.path) EXPECT_EQ(*path, QString::fromUtf8(c.path));
  }
  struct Kind { const char* path; TDossierFileKind kind; };
  // Extensions are matched in any case and only the last one counts: ".ztf.bak" is nothing, while
  // ".zt7.ztz" is an archive.
  const Kind kinds[] = {{"/d/a.ZT7", TDossierFileKind::Dossier}, {"/d/a.ztf", TDossierFileKind::Dossier},
                        {"/d/a.ztf.bak", TDossierFileKind::None}, {"/d/A.Ztz", TDossierFileKind::Archive},
                        {"/d/a.zt7.ztz", TDossierFileKind::Archive}, {"/d/a.xlsx", TDossierFileKind::None}};
  for (const Kind& k : kinds) EXPECT_EQ(DossierFileKind(k.path), k.kind) << k.path;
  // A folder named TEMP matches in any case even when the second argument is empty, a path under
  // the second argument matches, and "tempo" is not a temp folder.
  EXPECT_TRUE(IsInTempFolder("/home/u/TEMP/a.zt7", ""));
  EXPECT_TRUE(IsInTempFolder("/data/x7/a.zt7", "/data/x7"));
  EXPECT_FALSE(IsInTempFolder("/home/u/tempo/a.zt7", "/data/x7"));
}

TEST_F(Messages, OpenRoutingWithAFakeOpener) {
  struct Case { QStringList lines; bool ready; bool modified; const char* name; bool answer; const char* expected; };
  // Open macros and the dossier named "TALVORIN" open without a box; an unmodified dossier with
  // another name asks first, and Cancel stops the open; a modified one opens without asking. A
  // .ztz goes to the archive path, the file name Lancement_ZELVANE.zt7 shows the start window and
  // other extensions do nothing. With DdeReady false the request is dropped once.
  const Case cases[] = {
      {{"[Open(\"/d/a.zt7\")]"}, true, false, "SARL X", true, "dossier:/d/a.zt7"},   // open macros ask nothing
      {{"/d/b.zt7"}, true, false, "TALVORIN", true, "dossier:/d/b.zt7"},               // the default company: no box
      {{"/d/b.zt7"}, true, false, "SARL X", false, "asked"},                           // saved dossier, Cancel
      {{"/d/b.zt7"}, true, false, "SARL X", true, "asked dossier:/d/b.zt7"},
      {{"/d/b.zt7"}, true, true, "SARL X", true, "dossier:/d/b.zt7"},                  // modified: no box
      {{"/d/c.ztz"}, true, true, "", true, "archive:/d/c.ztz"},
      {{"/d/Lancement_ZELVANE.zt7"}, true, true, "", true, "start"},
      {{"/d/notes.txt"}, true, true, "", true, ""},
      {{"[Open(\"/d/a.zt7\")]"}, false, false, "", true, ""},                          // ignored once
      {{}, true, false, "", true, ""},
  };
  for (const Case& c : cases) {
    QStringList log;
    // A new router per row, so no flag or hook carries over.
    TOpenRouter router;
    router.DdeReady = c.ready;
    // Reports success, so the router sees each open as done.
    router.OpenDossier = [&](const QString& p) { log << "dossier:" + p; return true; };
    router.OpenArchive = [&](const QString& p) { log << "archive:" + p; };
    router.ShowStartWindow = [&] { log << "start"; };
    router.Confirm = [&](const QString&) { log << "asked"; return c.answer; };
    router.DossierName = [&] { return QString(c.name); };
    router.DossierModified = [&] { return c.modified; };
    router.ExecuteMacroLines(c.lines);
    // The joined log keeps the order, so "asked dossier:/d/b.zt7" shows the confirmation came
    // before the open.
    EXPECT_EQ(log.join(' '), c.expected) << c.lines.join(',').toStdString();
    // Checked for every row, including the one that started with DdeReady false: that row's
    // request is dropped but the flag ends up set.
    EXPECT_TRUE(router.DdeReady);
  }
  // No hooks are set here; opening from a folder named temp must still compute NewDossierPath from
  // the dossiers folder and the file name.
  TOpenRouter temp;
  temp.DossierFolder = "/home/u/Dossiers ZELVANE";
  temp.OpenFromCommandLine("/home/u/temp/a.zt7");
  EXPECT_EQ(temp.NewDossierPath, "/home/u/Dossiers ZELVANE/a.zt7");
  // A dossier opened from a folder named temp is saved into the dossiers folder, not back there.
  struct TempCase { const char* path; bool opens; const char* savedAs; };
  // A Temp folder deep in the path counts and the file name keeps its case; "temporaire" does not
  // count; a failed open saves nothing; an archive is left to its own restore.
  const TempCase temps[] = {
      {"/home/u/.thunderbird/Temp/a.zt7", true, "/home/u/Dossiers ZELVANE/a.zt7"},
      {"/home/u/TEMP/b.ZT7", true, "/home/u/Dossiers ZELVANE/b.ZT7"},
      {"/home/u/temporaire/c.zt7", true, ""},     // not a folder named temp
      {"/home/u/temp/d.zt7", false, ""},          // refused: the dossier open stays as it was
      {"/home/u/temp/e.ztz", true, ""},           // an archive: its own restore decides
  };
  for (const TempCase& c : temps) {
    QString savedAs;
    TOpenRouter router;
    router.DossierFolder = "/home/u/Dossiers ZELVANE";
    // Returns the row's result, so the refused row checks that a failed open leads to no save.
    router.OpenDossier = [&](const QString&) { return c.opens; };
    router.OpenArchive = [](const QString&) {};
    // Records where the router asks to save; it stays empty when no save is asked for.
    router.SaveDossierAs = [&](const QString& p) { savedAs = p; };
    router.OpenFromCommandLine(c.path);
    EXPECT_EQ(savedAs, c.savedAs) << c.path;
  }
}

namespace {
// Runs the probe as a later instance while this process serves the first instance's window.
int RunProbe(const QString& name, const QString& windowClass, const QString& answer, int attempts, const QStringList& params) {
  QProcess probe;
  // The probe receives the instance name, window class, its answer, the attempt count and then the
  // command-line parameters.
  probe.start(QStringLiteral(ZELVANE_PROBE), QStringList{name, windowClass, answer, QString::number(attempts)} + params);
  QElapsedTimer timer;
  timer.start();
  // Pumps this process's events while waiting, so its window endpoint can take the probe's
  // messages; the loop gives up after 30 seconds.
  while (probe.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    probe.waitForFinished(20);
  }
  // A probe that did not exit normally gives -1, which matches none of the expected exit codes 0
  // and 1.
  return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
}
} // namespace

// The launcher starts minimised with a first instance that was given a dossier, in the interface's
// language (here kept by an older version), never with a further instance the user asked for, nor with one that hands its dossier over and ends.
TEST_F(Messages, OnlyAFirstInstanceWithADossierStartsTheLauncher) {
  // ipcDir isolates the instance channel, and folder plays the probe's program folder where the
  // launcher is looked for.
  QTemporaryDir ipcDir, folder;
  // Kept so the variable can be restored at the end of the test.
  const QByteArray ipcBefore = qgetenv("ZELVANE_IPC_DIR");
  qputenv("ZELVANE_IPC_DIR", ipcDir.path().toLocal8Bit()); // no launcher of another run is seen
  qputenv("ZELVANE_PROBE_PROGRAM_FOLDER", folder.path().toLocal8Bit());
  // A stand-in launcher that notes its arguments and ends.
  const QString marker = folder.filePath(QStringLiteral("launcher-started"));
  QDir(folder.path()).mkpath(QStringLiteral("Lanceur"));
  QFile script(folder.filePath(QStringLiteral("Lanceur/zelvanelauncher")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The line written is "$@", the language and the show state, so the expected "1 3 minimized"
  // means the argument "1", language 3 from the ini file and a minimised start.
  script.write(QStringLiteral("#!/bin/sh\necho \"$@ $ZELVANE_INTERFACE_LANGUAGE $ZELVANE_SHOW_STATE\" > '%1'\n").arg(marker).toUtf8());
  // German chosen for the interface.
  ASSERT_TRUE(ini::TIniFile(QStringLiteral("zelvanelauncher6.ini")).WriteInteger(QStringLiteral("general"), QStringLiteral("langue"), 3));
  script.close();
  // The script is started directly through its #! line, which needs the owner execute bit.
  script.setPermissions(script.permissions() | QFile::ExeOwner);

  // A fresh name per test run, and a class tied to this process id, so no other run's instance or
  // window is found.
  const QString name = QUuid::createUuid().toString();
  const QString windowClass = "TZelvaneHistPrevLauncher" + QString::number(QCoreApplication::applicationPid());
  struct Case { bool first; const char* answer; QStringList params; int exit; bool launcher; };
  const Case cases[] = {
      {true, "yes", {"/d/a.zt7"}, 1, true},   // started with a dossier
      {true, "yes", {}, 1, false},            // started by the launcher itself
      {false, "yes", {"/d/a.zt7"}, 1, false}, // a further instance asked for
      {false, "no", {"/d/a.zt7"}, 0, false},  // hands its dossier over and ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.join(',').toStdString() + c.answer + (c.first ? " first" : " later"));
    // Removed before each row so a file left by the previous row cannot count as a launch.
    QFile::remove(marker);
    TInstanceControl first;
    // For a later-instance row this process takes the name first; otherwise the probe gets a fresh
    // name and becomes the first instance itself.
    if (!c.first) ASSERT_FALSE(first.CheckSingleInstance(name, windowClass, true, {}, [] { return false; }).EndNow);
    EXPECT_EQ(RunProbe(c.first ? QUuid::createUuid().toString() : name, windowClass, c.answer, 1, c.params), c.exit);
    // Only the row started as first instance with a dossier should have run the launcher.
    EXPECT_EQ(QFileInfo::exists(marker), c.launcher);
    if (c.launcher) {
      QFile started(marker);
      ASSERT_TRUE(started.open(QIODevice::ReadOnly));
      EXPECT_EQ(started.readAll().trimmed(), QByteArray("1 3 minimized")); // asked minimised
    }
  }
  // Restores the environment so later tests see the values from before this one.
  qunsetenv("ZELVANE_PROBE_PROGRAM_FOLDER");
  if (ipcBefore.isEmpty()) qunsetenv("ZELVANE_IPC_DIR");
  else qputenv("ZELVANE_IPC_DIR", ipcBefore);
}

TEST_F(Messages, SingleInstanceWithRealProcesses) {
  const QString name = QUuid::createUuid().toString();
  const QString windowClass = "TZelvaneHistPrevProbe" + QString::number(QCoreApplication::applicationPid());
  TInstanceControl first;
  // The first to claim the name gets no error and is not told to end.
  const TInstanceCheck mine = first.CheckSingleInstance(name, windowClass, true, {}, [] { return false; });
  ASSERT_TRUE(mine.Error.isEmpty()) << mine.Error.toStdString();
  ASSERT_FALSE(mine.EndNow);
  EXPECT_EQ(first.FirstInstanceId(), quint32(QCoreApplication::applicationPid()));

  QStringList received;
  // Collects only command lines copied with kCommandLineCopyDataId, joining the split lines with
  // '|' so each copy becomes one entry in received.
  ipc::TWindowEndpoint endpoint(windowClass);
  endpoint.SetHandler([&](const ipc::TMessage& m) -> ipc::LRESULT {
    if (m.Msg == ipc::WM_COPYDATA && m.CopyData && m.CopyData->dwData == shared::kCommandLineCopyDataId)
      received << SplitCopiedCommandLine(ipc::CopyDataText(*m.CopyData)).join('|');
    return 1;
  });
  ASSERT_TRUE(endpoint.IsListening());
  // The instance lookup by class must find this very endpoint, or the probe's copies would go
  // elsewhere.
  EXPECT_EQ(first.FindInstanceWindow(windowClass), endpoint.Handle());

  struct Case { const char* answer; QStringList params; int exit; const char* delivered; };
  // Answering "no" hands the parameters over in one copy and exits with 0, and with no parameters
  // nothing is sent; answering "yes" exits with 1 and sends nothing.
  const Case cases[] = {
      {"no", {}, 0, nullptr},                                 // nothing to send, ends
      {"no", {"/d/a.zt7"}, 0, "/d/a.zt7"},                    // one name, one line
      {"no", {"/d/a.zt7", "/d/b.zt7", "-x"}, 0, "/d/a.zt7|/d/b.zt7|-x"},
      {"yes", {"/d/a.zt7"}, 1, nullptr},                      // runs as a further instance
  };
  for (const Case& c : cases) {
    received.clear();
    // Two attempts are allowed for finding the window.
    EXPECT_EQ(RunProbe(name, windowClass, c.answer, 2, c.params), c.exit) << c.answer << c.params.size();
    EXPECT_EQ(received, c.delivered ? QStringList{c.delivered} : QStringList{}) << c.params.join(',').toStdString();
  }
  // No window of that class: the command line is dropped after the attempts, the process still ends.
  received.clear();
  // No window has this class, so after its attempts the probe drops the command line and still
  // exits with 0.
  EXPECT_EQ(RunProbe(name, windowClass + "X", "no", 2, {"/d/a.zt7"}), 0);
  EXPECT_TRUE(received.isEmpty());
}

// The launcher folder follows the maker-site value, names in any case; the build installs the
// launcher where a customer's start looks for it.
TEST(Launcher, FolderFollowsTheMakerSiteValue) {
  QTemporaryDir dir;
  // Creates an empty, owner-executable file named ZelvaneLauncher inside the given folder.
  const auto make = [&](const QString& folder) {
    QDir(dir.path()).mkpath(folder);
    QFile program(dir.filePath(folder + QStringLiteral("/ZelvaneLauncher")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
  };
  make(QStringLiteral("lanceur"));
  // Value 0 finds the "lanceur" folder while value 1 finds nothing, even though that folder
  // exists.
  EXPECT_TRUE(LauncherProgram(dir.path(), 0).endsWith(QStringLiteral("lanceur/ZelvaneLauncher")));
  EXPECT_TRUE(LauncherProgram(dir.path(), 1).isEmpty());
  make(QStringLiteral("Zelvanelauncher"));
  // Value 2 finds the differently cased "Zelvanelauncher" folder.
  EXPECT_TRUE(LauncherProgram(dir.path(), 2).endsWith(QStringLiteral("Zelvanelauncher/ZelvaneLauncher")));
  // The build's program folder must hold a launcher for value 0.
  EXPECT_FALSE(LauncherProgram(QStringLiteral(ZELVANE_PROGRAM_DIR), 0).isEmpty());
}
