// zvdossier loads only the libraries its commands use: no network library (nor the Kerberos and
// proxy libraries it brings) is named in the program or loaded while a command runs.
#include "ToolTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zelvane::tool::tests::NormalExample;
const QString kTool = zelvane::tool::tests::kProgramDir + QStringLiteral("/zvdossier");

// What the program names (readelf's dynamic section).
TEST(ZvdossierLibraries, TheProgramNamesNoNetworkLibrary) {
  QProcess readelf;
  readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), kTool});
  ASSERT_TRUE(readelf.waitForFinished(60000));
  ASSERT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
  const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
  EXPECT_TRUE(dynamic.contains(QStringLiteral("libQt6Core"))) << dynamic.toStdString();
  EXPECT_FALSE(dynamic.contains(QStringLiteral("libQt6Network"))) << dynamic.toStdString();
}

// Linked with only the code its commands reach: neither the password store nor the database
// library, which only dialogs and imports the tool never runs call, is named; nor the widgets and
// the printing support, which only windows use (the tool shows none: its message sink writes to
// the error output, its imports ask nothing).
TEST(ZvdossierLibraries, TheProgramNamesNoLibraryOnlyUnreachedCodeCalls) {
  QProcess readelf;
  readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), kTool});
  ASSERT_TRUE(readelf.waitForFinished(60000));
  ASSERT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
  const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
  EXPECT_TRUE(dynamic.contains(QStringLiteral("libQt6Gui"))) << dynamic.toStdString();
  for (const char* library : {"libqt6keychain", "libQt6Sql", "libisal", "libQt6Widgets", "libQt6PrintSupport"})
    EXPECT_FALSE(dynamic.contains(QLatin1String(library))) << library << '\n' << dynamic.toStdString();
}

// What each command loads as it runs (the dynamic loader's own account), the command done; nor
// does a plugin bring the widgets or the printing support in.
TEST(ZvdossierLibraries, CommandsLoadNoNetworkLibrary) {
  const QString example = NormalExample();
  if (example.isEmpty()) GTEST_SKIP() << "examples not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase {
    const char* Name;
    QStringList Arguments;
  };
  const TCase cases[] = {
      {"load", {QStringLiteral("load"), example}},
      {"expert-xml", {QStringLiteral("expert-xml"), example, dir.filePath(QStringLiteral("expert.xml"))}},
      {"pdf", {QStringLiteral("pdf"), example, dir.filePath(QStringLiteral("dossier.pdf"))}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(kTool, c.Arguments);
    ASSERT_TRUE(tool.waitForFinished(240000));
    const QString trace = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << trace.right(2000).toStdString();
    const QRegularExpression loaded(QStringLiteral("file=(\\S+)"));
    QStringList files;
    for (auto it = loaded.globalMatch(trace); it.hasNext();) files << it.next().captured(1);
    EXPECT_TRUE(files.join(u' ').contains(QStringLiteral("libQt6Gui"))) << "no account of the loaded files";
    for (const QString& file : files)
      EXPECT_FALSE(file.contains(QStringLiteral("libQt6Network")) || file.contains(QStringLiteral("krb5")) ||
                   file.contains(QStringLiteral("libproxy")))
          << file.toStdString();
    for (const QString& file : files)
      EXPECT_FALSE(file.contains(QStringLiteral("libQt6Widgets")) || file.contains(QStringLiteral("libQt6PrintSupport")))
          << file.toStdString();
  }
}

} // namespace
