// The programs that talk through the message endpoints load no network library at their start
// (nor the Kerberos and proxy libraries it brings): what ldd resolves for each.
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(ProgramLibraries, NoProgramLoadsTheNetworkLibraryAtItsStart) {
  const QDir program(QStringLiteral(ZELVANE_PROGRAM_DIR));
  for (const char* name : {"Zelvane7", "ZelvaneExpert", "Lanceur/ZelvaneLauncher"}) {
    SCOPED_TRACE(name);
    const QString file = program.filePath(QLatin1String(name));
    if (!QFileInfo(file).isExecutable()) continue; // not built in this tree
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {file});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    ASSERT_EQ(ldd.exitCode(), 0) << ldd.readAllStandardError().toStdString();
    const QString loaded = QString::fromUtf8(ldd.readAllStandardOutput());
    EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets"))) << loaded.toStdString();
    for (const char* library : {"libQt6Network", "libkrb5", "libgssapi_krb5", "libproxy"})
      EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << '\n' << loaded.toStdString();
  }
}

} // namespace
