/*
 * Exercises TFileType and the tool switches against a temporary XDG data home and a temporary
 * program folder that holds copies of the shipped SVG icons, so registrations write only into
 * throwaway directories. Pure checks cover extension normalising, defaults, error messages and
 * Exec-line quoting. File-system checks register the program's types, then read back the desktop
 * entry, the icons and the MIME databases. External validators run only when they are found on
 * PATH. RunSwitch drives RunToolSwitch with in-memory streams, so exit codes and output can be
 * compared directly.
 */
#include "main/settings/AdminPassword.h"
#include "main/settings/CommandLine.h"
#include "main/settings/FileType.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace zelvane::settings;

namespace {

QString ReadText(const QString& path) {
  QFile f(path);
  // A missing or unreadable file yields an empty string, so later contains() checks simply fail
  // rather than erroring.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class FileTypeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FData.isValid());
    ASSERT_TRUE(FProgram.isValid());
    // XDG_DATA_HOME points at FData before any test registers, so the paths built by Data() are
    // where registration writes.
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    ShipIcons(FProgram.path());
  }
  // A program folder with its shipped icons.
  static void ShipIcons(const QString& folder) {
    // ZELVANE_TEST_SOURCE_DIR is a string literal that is pasted onto the relative path at compile
    // time.
    const QDir shipped(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/desktop"));
    QDir().mkpath(folder + "/desktop");
    for (const QString& icon : shipped.entryList({"*.svg"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(shipped.filePath(icon), folder + "/desktop/" + icon));
  }
  QString Data(const QString& rel) const { return FData.filePath(rel); }
  // True when the named tool is on PATH; guarded checks are skipped when it is not.
  static bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

  QTemporaryDir FData, FProgram;
};

TEST_F(FileTypeTest, ExtensionGetsOneLeadingDot) {
  // Leading dots collapse to one, so "..zt7" gives ".zt7", and an empty extension stays empty.
  const std::pair<const char*, const char*> cases[] = {{"zt7", ".zt7"}, {".zt7", ".zt7"}, {"..zt7", ".zt7"}, {"", ""}};
  for (const auto& [in, out] : cases) {
    TFileType t;
    t.SetFileExtension(in);
    EXPECT_EQ(t.FileExtension(), QString(out)) << in;
  }
}

// Errors come in order: a missing extension is reported first, then a missing OpenWith. Unregister
// words its message differently from ApplyDefaults.
TEST_F(FileTypeTest, DefaultsAndErrors) {
  TFileType t;
  try {
    t.ApplyDefaults();
    ADD_FAILURE();
  } catch (const EFileType& e) {
    EXPECT_EQ(e.Message(), "TFileType.FileExtension has not been set");
  }
  try {
    t.Unregister();
    ADD_FAILURE();
  } catch (const EFileType& e) {
    EXPECT_EQ(e.Message(), "TFileType.FileExtension property has not been set");
  }
  t.SetFileExtension("zt7");
  try {
    t.ApplyDefaults();
    ADD_FAILURE();
  } catch (const EFileType& e) {
    EXPECT_EQ(e.Message(), "TFileType.OpenWith has not been set");
  }
  // The DDE application is taken from the program's base name, so "/opt/z/Zelvane7.bin" gives
  // "Zelvane7".
  t.OpenWith = "/opt/z/Zelvane7.bin";
  t.UseDde = true;
  t.ApplyDefaults();
  EXPECT_EQ(t.TypeName, "zt7 File");
  EXPECT_EQ(t.Verb, "Open");
  EXPECT_EQ(t.MenuCaption, "&Open");
  EXPECT_EQ(t.DdeCommand, "[Open(%1)]");
  EXPECT_EQ(t.DdeApplication, "Zelvane7");
  EXPECT_EQ(t.DdeTopic, "Server");
  // The defaults stay for a later registration with another extension.
  t.SetFileExtension("ztz");
  // TypeName keeps "zt7 File" after the extension becomes ztz, while MimeType() follows the
  // current extension.
  t.ApplyDefaults();
  EXPECT_EQ(t.TypeName, "zt7 File");
  EXPECT_EQ(t.MimeType(), "application/x-zelvane7-ztz");
}

TEST_F(FileTypeTest, ExecLineQuotesByTheDesktopRules) {
  struct Case { const char* program; bool dde; const char* exec; };
  // DDE adds --open-request before %f. A blank forces double quotes, and % doubles to %% without
  // quoting. Inside quotes, $ is escaped with a backslash and one backslash becomes four, since
  // the quote-level escape is escaped again as a string value.
  const Case cases[] = {
      {"/opt/z/Zelvane7", true, "/opt/z/Zelvane7 --open-request %f"},
      {"/opt/z/Zelvane7", false, "/opt/z/Zelvane7 %f"},
      {"/home/u/My Apps/Zelvane7", false, "\"/home/u/My Apps/Zelvane7\" %f"},
      {"/home/u/100%/Zelvane7", false, "/home/u/100%%/Zelvane7 %f"},
      {"/home/u/$a\\b/Zelvane7", false, "\"/home/u/\\\\$a\\\\\\\\b/Zelvane7\" %f"},
  };
  for (const Case& c : cases) {
    TFileType t;
    t.OpenWith = c.program;
    t.UseDde = c.dde;
    EXPECT_EQ(t.ExecLine(), QString(c.exec)) << c.program;
  }
}

TEST_F(FileTypeTest, RegisterWritesValidFilesAndTheDatabasesKnowThem) {
  const QString program = FProgram.filePath("Zelvane7");
  // The types come in the order zt7, ztz, ztf, as the MimeType line and the indexes used below
  // rely on.
  QList<TFileType> types = ProgramFileTypes(program);
  for (TFileType& t : types) ASSERT_TRUE(t.Register());

  const QString desktop = Data("applications/zelvane7.desktop");
  const QString entry = ReadText(desktop);
  // All types share the one zelvane7.desktop entry, whose MimeType line gathers each registered
  // type.
  EXPECT_TRUE(entry.contains("\nExec=" + program + " --open-request %f\n")) << entry.toStdString();
  EXPECT_TRUE(entry.contains("MimeType=application/x-zelvane7-zt7;application/x-zelvane7-ztz;application/x-zelvane7-ztf;"));
  for (const char* icon : {"zelvane7-0", "zelvane7-1", "zelvane7-4"})
    EXPECT_TRUE(QFile::exists(Data(QString("icons/hicolor/scalable/apps/%1.svg").arg(icon)))) << icon;
  for (const TFileType& t : types) EXPECT_TRUE(t.Registered());
  // Registered() also compares the program path, so a copy pointing elsewhere reports false.
  TFileType moved = types[0];
  moved.OpenWith = "/elsewhere/Zelvane7";
  EXPECT_FALSE(moved.Registered());

  // Checks against external tools run only when those tools are installed; otherwise the test
  // rests on the written files alone.
  if (Have("desktop-file-validate")) {
    QProcess p;
    p.start("desktop-file-validate", {desktop});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    // The validator must print nothing, so warnings fail the test as well as errors.
    EXPECT_TRUE(p.readAllStandardOutput().trimmed().isEmpty());
  }
  // globs2 and the other MIME files exist only when registration could run update-mime-database,
  // hence the guard.
  if (Have("update-mime-database")) {
    const QString globs = ReadText(Data("mime/globs2"));
    EXPECT_TRUE(globs.contains(":application/x-zelvane7-zt7:*.zt7")) << globs.toStdString();
    EXPECT_TRUE(globs.contains(":application/x-zelvane7-ztz:*.ztz"));
    EXPECT_TRUE(ReadText(Data("mime/XMLnamespaces")).contains("application/x-zelvane7-zt7"));
    EXPECT_TRUE(ReadText(Data("mime/XMLnamespaces")).contains(" zelvane "));
    EXPECT_TRUE(ReadText(Data("mime/subclasses")).contains("application/x-zelvane7-ztz application/zip"));
    EXPECT_TRUE(ReadText(Data("mime/application/x-zelvane7-ztf.xml")).contains("Dossier ZELVANE 6"));
  }
  if (Have("update-desktop-database"))
    EXPECT_TRUE(ReadText(Data("applications/mimeinfo.cache")).contains("application/x-zelvane7-zt7=zelvane7.desktop;"));
}

// Unregistering a type removes it from the shared entry along with its own icon. The entry's icon
// zelvane7-0 stays until the last type goes, and the desktop file is deleted at that point.
TEST_F(FileTypeTest, UnregisterRemovesOnlyItsOwnType) {
  QList<TFileType> types = ProgramFileTypes(FProgram.filePath("Zelvane7"));
  for (TFileType& t : types) ASSERT_TRUE(t.Register());
  types[1].Unregister(); // the archives
  const QString desktop = Data("applications/zelvane7.desktop");
  EXPECT_FALSE(ReadText(desktop).contains("ztz"));
  EXPECT_TRUE(ReadText(desktop).contains("application/x-zelvane7-zt7;"));
  EXPECT_FALSE(QFile::exists(Data("icons/hicolor/scalable/apps/zelvane7-4.svg")));
  EXPECT_FALSE(types[1].Registered());
  if (Have("update-mime-database")) EXPECT_FALSE(ReadText(Data("mime/globs2")).contains("*.ztz"));
  types[0].Unregister();
  EXPECT_TRUE(QFile::exists(Data("icons/hicolor/scalable/apps/zelvane7-0.svg"))); // still the entry's icon
  types[2].Unregister();
  EXPECT_FALSE(QFile::exists(desktop));
  EXPECT_FALSE(QFile::exists(Data("icons/hicolor/scalable/apps/zelvane7-0.svg")));
  types[2].Unregister(); // nothing left: no error
}

TEST_F(FileTypeTest, ProgramPathWithBlanksAndPercentStaysValid) {
  // The folder name holds blanks and a percent sign, so one Exec line needs both quoting and %%
  // escaping.
  const QString folder = FProgram.filePath("Mes programmes 100%");
  QDir().mkpath(folder);
  TFileType t = ProgramFileTypes(folder + "/Zelvane7")[0];
  ASSERT_TRUE(t.Register());
  // Registration is still checked without the validator; only the validation step is skipped.
  if (!Have("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  QProcess p;
  p.start("desktop-file-validate", {Data("applications/zelvane7.desktop")});
  ASSERT_TRUE(p.waitForFinished());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

TEST_F(FileTypeTest, BadFieldsWriteNothing) {
  struct Case { const char* ext; const char* program; };
  // The cases are a glob character in the extension, a slash in the extension, a relative program
  // path and a line break in the path. Each must throw.
  const Case cases[] = {{"z*7", "/opt/Zelvane7"}, {"z/7", "/opt/Zelvane7"}, {"zt7", "Zelvane7"}, {"zt7", "/opt/Zel\nvane7"}};
  for (const Case& c : cases) {
    TFileType t;
    t.SetFileExtension(c.ext);
    t.OpenWith = c.program;
    EXPECT_THROW(t.Register(), EFileType) << c.ext << " " << c.program;
  }
  // The data home must still be empty, which shows validation happens before any write.
  EXPECT_TRUE(QDir(FData.path()).isEmpty());
}

struct TRun {
  int Code;
  QString Out, Err;
};

// Runs a switch in-process: input is read from the given string, and stdout and stderr land in Out
// and Err.
TRun RunSwitch(const QStringList& args, const QString& program, QString input = QString()) {
  TRun r;
  QTextStream in(&input), out(&r.Out), err(&r.Err);
  r.Code = RunToolSwitch(args, program, in, out, err);
  return r;
}

TEST_F(FileTypeTest, HashPasswordReadsItsInputAndPrintsAHashThatMatches) {
  EXPECT_TRUE(IsToolSwitch("--hash-password"));
  EXPECT_FALSE(IsToolSwitch("--open-request"));
  const TRun r = RunSwitch({"--hash-password"}, FProgram.filePath("Zelvane7"), "s3cret\n");
  EXPECT_EQ(r.Code, 0);
  // The printed hash must verify against the password and must not echo it.
  EXPECT_TRUE(TAdminPassword::Matches("s3cret", r.Out.trimmed())) << r.Out.toStdString();
  EXPECT_FALSE(r.Out.contains("s3cret"));
  // The password never comes from the command line; an empty one is refused.
  EXPECT_EQ(RunSwitch({"--hash-password", "s3cret"}, FProgram.filePath("Zelvane7")).Code, 2);
  EXPECT_EQ(RunSwitch({"--hash-password"}, FProgram.filePath("Zelvane7"), "\n").Code, 1);
}

TEST_F(FileTypeTest, RegisterThenUninstallTheProgramsFileTypes) {
  // --register-file-types registers every type from ProgramFileTypes, adding --uninstall removes
  // them, and --system is refused with code 2.
  TRun r = RunSwitch({"--register-file-types"}, FProgram.filePath("Zelvane7"));
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(QFile::exists(Data("applications/zelvane7.desktop")));
  for (const TFileType& t : ProgramFileTypes(FProgram.filePath("Zelvane7"))) EXPECT_TRUE(t.Registered()) << t.FileExtension().toStdString();
  r = RunSwitch({"--register-file-types", "--uninstall"}, FProgram.filePath("Zelvane7"));
  EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Data("applications/zelvane7.desktop")));
  EXPECT_EQ(RunSwitch({"--register-file-types", "--system"}, FProgram.filePath("Zelvane7")).Code, 2);
}

TEST_F(FileTypeTest, StartUpRefreshesOnlyAnInstallationOfAnotherPath) {
  // With nothing installed, RefreshFileTypes succeeds and writes nothing. With an installation
  // made for another program path, it re-registers so that each type reports Registered for the
  // new path.
  ASSERT_TRUE(RefreshFileTypes(FProgram.filePath("Zelvane7")));
  EXPECT_FALSE(QFile::exists(Data("applications/zelvane7.desktop"))); // nothing installed: nothing written
  ShipIcons(FProgram.filePath("old"));
  ASSERT_EQ(RunSwitch({"--register-file-types"}, FProgram.filePath("old/Zelvane7")).Code, 0);
  ASSERT_TRUE(RefreshFileTypes(FProgram.filePath("Zelvane7")));
  for (const TFileType& t : ProgramFileTypes(FProgram.filePath("Zelvane7"))) EXPECT_TRUE(t.Registered()) << t.FileExtension().toStdString();
}

} // namespace
