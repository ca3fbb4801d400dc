// The programs that talk through the message endpoints load no network library at their start
// (nor the Kerberos and proxy libraries it brings), and no program or tool loads a zip library (nor
// the cipher and bzip2 libraries libzip brings): what ldd resolves for each.
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The libraries ldd resolves for a program of the program folder; empty when it is not built here.
QString Loaded(const char* name) {
  const QString file = QDir(QStringLiteral(ZELVANE_PROGRAM_DIR)).filePath(QLatin1String(name));
  if (!QFileInfo(file).isExecutable()) return {};
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {file});
  EXPECT_TRUE(ldd.waitForFinished(60000));
  EXPECT_EQ(ldd.exitCode(), 0) << ldd.readAllStandardError().toStdString();
  return QString::fromUtf8(ldd.readAllStandardOutput());
}

TEST(ProgramLibraries, NoProgramLoadsTheNetworkLibraryAtItsStart) {
  for (const char* name : {"Zelvane7", "ZelvaneExpert", "Lanceur/ZelvaneLauncher"}) {
    SCOPED_TRACE(name);
    const QString loaded = Loaded(name);
    if (loaded.isEmpty()) continue; // not built in this tree
    EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets"))) << loaded.toStdString();
    for (const char* library : {"libQt6Network", "libkrb5", "libgssapi_krb5", "libproxy"})
      EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << '\n' << loaded.toStdString();
  }
}

TEST(ProgramLibraries, NoProgramLoadsAZipLibrary) {
  for (const char* name : {"Zelvane7", "ZelvaneExpert", "Lanceur/ZelvaneLauncher", "zvdossier", "zvsheet", "zvview"}) {
    SCOPED_TRACE(name);
    const QString loaded = Loaded(name);
    if (loaded.isEmpty()) continue; // not built in this tree
    EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << loaded.toStdString();
    for (const char* library : {"libzip.", "libcrypto.", "libbz2."})
      EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << '\n' << loaded.toStdString();
  }
}

} // namespace
