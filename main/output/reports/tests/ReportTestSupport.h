#pragma once
// The application object and a private configuration folder for the report tests.
#include <QApplication>
#include <QTemporaryDir>

namespace zelvane::reports::test {

inline void EnsureApp() {
  static int argc = 1;
  static char name[] = "main_reports_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
inline QString ExampleDossier(const char* name = "Ateliers Vellorin - liasse normale") {
  return kProgramDir + QStringLiteral("/Dossiers exemples/") + QString::fromUtf8(name) + QStringLiteral(".zt7");
}

// zelvane7.ini and the user data of the test live in folders of their own.
class TPrivateFolders {
public:
  TPrivateFolders() {
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toUtf8());
    qputenv("XDG_DATA_HOME", FData.path().toUtf8());
  }
  QString Config() const { return FConfig.path(); }
  QString Data() const { return FData.path(); }

private:
  QTemporaryDir FConfig, FData;
};

} // namespace zelvane::reports::test
