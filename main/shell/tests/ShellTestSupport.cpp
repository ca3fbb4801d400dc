/*
 * Prepares each shell test: one QApplication for the process, and configuration and data folders
 * in the test's own temporary directories through environment variables. It also points the
 * program folder at the build, scopes a scripted message sink to the test, and resets books,
 * modules and flags. Interface and number formats are set to French. TearDown undoes the book,
 * sink and folder parts. Shown reads back the texts the sink recorded, and WaitForStartUp pumps
 * events until StartingUp clears.
 */
#include "main/shell/tests/ShellTestSupport.h"

#include "main/shell/ShellFlags.h"
#include "platform/ini/Folders.h"
#include "platform/text/FormatSettings.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QElapsedTimer>

namespace zelvane::app::shelltest {

void EnsureApplication() {
  // Static because QApplication keeps argc and argv, which must stay valid for its whole life.
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name};
  // Never destroyed: Qt's own statics may already be gone when the program's are.
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  (void)app;
}

void TShellTest::SetUp() {
  EnsureApplication();
  // Redirects the configuration to this test's temporary folder, so no test reads another's
  // settings.
  qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
  ini::SetProgramFolder(BuiltProgramFolder());
  FScope = std::make_unique<ui::TMessageSinkScope>(FSink);
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  ShellFlags() = TShellFlags{};
  // French, whatever language an earlier test left: what is typed reads as in French.
  shared::FreeLanguageLibrary();
  shared::SetLanguageIndex(1);
  text::SetFormatSettings(text::FrenchFormatSettings());
}

void TShellTest::TearDown() {
  shared::ReleaseBooks();
  FScope.reset();
  ini::SetProgramFolder(QString());
}

QStringList TShellTest::Shown() const {
  QStringList texts;
  for (const ui::TMessageRequest& r : FSink.Requests) texts << r.text;
  return texts;
}

void TShellTest::WriteIni(const QString& section, const QString& key, const QString& value) {
  shared::WriteIniString(section, key, value);
}

QString BuiltProgramFolder() { return QStringLiteral(ZELVANE_PROGRAM_DIR); }

void WaitForStartUp() {
  QElapsedTimer t;
  t.start();
  while (ShellFlags().StartingUp && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace zelvane::app::shelltest
