#include "main/app/tests/ProgramRun.h"

#include "main/dossier/DossierCopy.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/tests/EndProcesses.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace zelvane::dossier::test {

namespace {

// Before the application object exists: the offscreen screen of the test's own size.
const bool kWideScreen = [] {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZELVANE_TEST_SOURCE_DIR "/tests/data/wide-screen.json");
  return true;
}();

// The open requests of this process and of the programs it starts go to this process alone, not to
// another program running on the machine (or in a test run beside this one).
QTemporaryDir& IpcFolder() {
  static QTemporaryDir dir;
  return dir;
}
const bool kOwnIpc = [] {
  qputenv("ZELVANE_IPC_DIR", QFile::encodeName(IpcFolder().filePath(QStringLiteral("ipc"))));
  return true;
}();

} // namespace

void CopyTheExample(const QString& own, QProcess* holder) {
  ASSERT_TRUE(QFile::copy(QDir(kExampleFolder).filePath(kExample), own));
  if (!holder) return;
  holder->start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(holder->waitForStarted());
  ASSERT_TRUE(WriteLockOfAnother(own, QStringLiteral("marie"), holder->processId()));
}

void FreshDossierContext() {
  DossierState() = TDossierState{};
  shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
  app::InitDossierContext();
}

void WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Settle() {
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

void ShowStarted(app::TZelvaneHistPrev& main) {
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  ASSERT_TRUE(WaitForStartUp());
}

void ProgramLifecycle::SetUp() {
  ASSERT_TRUE(kWideScreen && kOwnIpc);
  FHome = BeginProgramTest(FDir.path());
}

void ProgramLifecycle::TearDown() {
  for (auto& child : app::ChildForms()) delete child.data();
  FMain.reset();
  FForms.clear();
  app::SetShellDialogHook(nullptr);
  // A program the test started (an open request that ran on as a program, the launcher it
  // started) ends with the test.
  ipc::testing::EndOtherProcessesWithWindows();
  EndProgramTest(FHome);
}

QString ProgramLifecycle::ArchiveOfTheExample() {
  TDossierCopy copy(TDossierCopy::Archive);
  copy.SourceFolder = kExampleFolder;
  copy.SelectedFile = kExample;
  copy.SetDestinationText(FDir.filePath(QStringLiteral("archives")));
  copy.Run();
  return FDir.filePath(QStringLiteral("archives/Ateliers Vellorin - liasse normale.ztz"));
}

QStringList ProgramLifecycle::TempFolders() {
  return QDir(ini::UserDataFolder() + QStringLiteral("/temp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QString ProgramLifecycle::StartBesideTheExample() {
  const QString own = FDir.filePath(QStringLiteral("Vellorin.zt7"));
  EXPECT_TRUE(QFile::copy(QDir(kExampleFolder).filePath(kExample), own));
  QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
  DossierState() = TDossierState{};
  app::InitDossierContext();
  FMain = std::make_unique<app::TZelvaneHistPrev>();
  FForms = InstallDossierFiles();
  ShowStarted(*FMain);
  WaitUntil([this] { return FMain->StartUpComplete(); });
  return own;
}

} // namespace zelvane::dossier::test
