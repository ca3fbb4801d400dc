#pragma once
// The program folder of the build and a private configuration folder for the print tests.
#include <QString>
#include <QTemporaryDir>

namespace zelvane::print::test {

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
inline QString ExampleDossier() { return kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"); }

// zelvane7.ini and the other INI files of the test live in a folder of their own.
class TConfigFolder {
public:
  TConfigFolder();
  QString Path() const { return FDir.path(); }
  // Writes zelvane7.ini with this content.
  void WriteIni(const QByteArray& content) const;

private:
  QTemporaryDir FDir;
};

} // namespace zelvane::print::test
