#pragma once
// The application and a fresh program state for the tests that drive the import windows.
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QTemporaryDir>

namespace zelvane::imports::testing {

inline void StartWindowApplication(const char* testName) {
  static int argc = 1;
  static QByteArray name;
  static char* argv[] = {nullptr};
  name = testName;
  argv[0] = name.data();
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Configuration and data folders inside `dir`, the built program folder, no books, default modules and
// flags, no identity sheet after a load.
inline void ResetWindowState(const QTemporaryDir& dir) {
  qputenv("ZELVANE_CONFIG_DIR", dir.filePath("config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  app::ShellFlags() = app::TShellFlags{};
  app::SetTerminateHandler([] {});
  shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
}

} // namespace zelvane::imports::testing
