#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/WriteFailureNotice.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

int FuzzIniFile(const std::uint8_t* data, std::size_t size);

using namespace zelvane::ini;

namespace {

class IniTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    ASSERT_TRUE(FProgram.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    SetProgramFolder(FProgram.path());
  }
  void TearDown() override { SetProgramFolder(QString()); }

  QString Path(const QString& name) const { return FConfig.filePath(name); }
  static void Write(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir FConfig, FProgram;
};

TEST_F(IniTest, ReadsWithoutRegardToCaseAndDefaults) {
  Write(Path("Zelvane7.INI"), "; comment\n[ConfigVostrel]\nPath = /home/a \nbroken line\n[Empty]\n"
                              "Quoted=\"x y\"\nDup=1\nDup=2\n");
  TIniFile ini("zelvane7.ini");
  struct Case { const char* section; const char* key; const char* def; const char* expected; };
  const Case cases[] = {
      {"configvostrel", "PATH", "d", "/home/a"}, // case and surrounding blanks
      {"ConfigVostrel", "missing", "d", "d"},    // absent key
      {"Nowhere", "Path", "d", "d"},             // absent section
      {"Empty", "Quoted", "", "x y"},            // quotes stripped
      {"Empty", "Dup", "", "1"},                 // first occurrence wins
      {"ConfigVostrel", "broken line", "d", "d"}, // malformed line skipped
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, c.def), QString::fromUtf8(c.expected)) << c.section << "/" << c.key;
}

TEST_F(IniTest, ReadBoolReadsIntegers) {
  Write(Path("b.ini"), "[S]\ntwo=2\nzero=0\ntext=abc\nneg=-1\n");
  TIniFile ini("b.ini");
  EXPECT_TRUE(ini.ReadBool("S", "two", false));
  EXPECT_FALSE(ini.ReadBool("S", "zero", true));
  EXPECT_TRUE(ini.ReadBool("S", "text", true));
  EXPECT_FALSE(ini.ReadBool("S", "text", false));
  EXPECT_TRUE(ini.ReadBool("S", "neg", false));
  EXPECT_TRUE(ini.ReadBool("S", "absent", true));
}

TEST_F(IniTest, WriteKeepsOtherLinesAndCreatesSectionAndKey) {
  Write(Path("w.ini"), "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  TIniFile ini("w.ini");
  ASSERT_TRUE(ini.WriteString("a", "X", "10"));  // existing key, other case: spelling kept
  ASSERT_TRUE(ini.WriteString("A", "z", "3"));   // new key goes at the end of its section
  ASSERT_TRUE(ini.WriteString("C", "k", "v"));   // new section
  EXPECT_EQ(Read(Path("w.ini")), QByteArray("; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nk=v\r\n"));
  EXPECT_EQ(ini.ReadString("c", "K", ""), "v");
}

TEST_F(IniTest, SeveralValuesGoInOneWriteOrNotAtAll) {
  Write(Path("m.ini"), "; keep me\n[A]\nx=1\n");
  TIniFile ini("m.ini");
  ASSERT_TRUE(ini.WriteStrings({{"a", "X", "10"}, {"B", "k", "v\r\nw"}, {"A", "z", "3"}, {"B", "k2", ""}}));
  EXPECT_EQ(Read(Path("m.ini")), QByteArray("; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\nk=v  w\r\nk2=\r\n"));
  EXPECT_FALSE(ini.WriteStrings({{"A", "x", "11"}, {"", "k", "v"}}));
  EXPECT_EQ(ini.ReadString("A", "x", ""), "10");
}

TEST_F(IniTest, DeleteKeyAndSection) {
  Write(Path("d.ini"), "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nx=4\n");
  TIniFile ini("d.ini");
  ASSERT_TRUE(ini.DeleteKey("a", "X"));
  EXPECT_EQ(ini.ReadString("A", "x", "none"), "none");
  EXPECT_EQ(ini.ReadString("A", "y", ""), "2");
  ASSERT_TRUE(ini.EraseSection("b"));
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(ini.ReadSections(), QStringList({"A"}));
  EXPECT_TRUE(ini.DeleteKey("Nowhere", "k")); // nothing to do is no failure
}

TEST_F(IniTest, BareNamesLiveInConfigFolderAndShippedFilesAreReadFromProgramFolder) {
  Write(FProgram.filePath("Conseils.ini"), "[ConseilsFrancais]\n1=Astuce\n");
  TIniFile ini("conseils.ini");
  EXPECT_EQ(ini.ReadString("ConseilsFrancais", "1", ""), "Astuce");
  ASSERT_TRUE(ini.WriteString("ConseilsFrancais", "2", "Autre"));
  // The write went to the user's copy, which keeps the shipped keys; the shipped file is untouched.
  EXPECT_EQ(ini.ReadString("ConseilsFrancais", "1", ""), "Astuce");
  EXPECT_EQ(Read(FProgram.filePath("Conseils.ini")), QByteArray("[ConseilsFrancais]\n1=Astuce\n"));
  EXPECT_TRUE(QFile::exists(FindFileNoCase(FConfig.path(), "Conseils.ini")));
  // A name with a folder part is used as given.
  const QString elsewhere = FProgram.filePath("sub.ini");
  TIniFile(elsewhere).WriteString("S", "k", "v");
  EXPECT_EQ(Read(elsewhere), QByteArray("[S]\r\nk=v\r\n"));
}

// Dossiers go to "Zelvane" in the documents folder the desktop names, else ~/Documents; made on
// first use. The program folder and what lies in it are told apart from look-alike names.
TEST_F(IniTest, DossiersFolderAndProgramFolder) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldXdg = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
  struct TCase { const char* UserDirs; const char* Expected; } cases[] = {
      {nullptr, "Documents/Zelvane"}, {"XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n", "Mes documents/Zelvane"}};
  for (const TCase& c : cases) {
    QDir().mkpath(home.filePath(".config"));
    QFile::remove(home.filePath(".config/user-dirs.dirs"));
    if (c.UserDirs) Write(home.filePath(".config/user-dirs.dirs"), c.UserDirs);
    EXPECT_EQ(DossiersFolder(), home.filePath(c.Expected));
    EXPECT_TRUE(QFileInfo(home.filePath(c.Expected)).isDir());
  }
  qputenv("HOME", oldHome);
  if (oldXdg.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", oldXdg);
  const struct { QString Path; bool Inside; } paths[] = {
      {FProgram.path(), true}, {FProgram.filePath("dossiers ZELVANE/a.zt7"), true},
      {FProgram.path() + "-autre/a.zt7", false}, {FConfig.path(), false}, {QString(), false}};
  for (const auto& p : paths) EXPECT_EQ(InProgramFolder(p.Path), p.Inside) << p.Path.toStdString();
}

TEST_F(IniTest, ReadsWindows1252AndUnreadableFilesGiveDefaults) {
  Write(Path("ansi.ini"), "[S]\nk=soci\xe9t\xe9\n");
  EXPECT_EQ(TIniFile("ansi.ini").ReadString("S", "k", ""), QString::fromUtf8("société"));
  Write(Path("bin.ini"), QByteArray("\0\1\2[S\nk", 8));
  EXPECT_EQ(TIniFile("bin.ini").ReadString("S", "k", "d"), "d");
  QDir().mkpath(Path("adir.ini"));
  EXPECT_EQ(TIniFile("adir.ini").ReadString("S", "k", "d"), "d");
}

TEST_F(IniTest, ConcurrentWritersNeverTearTheFile) {
  // Four processes write 50 keys each into one file: every key survives and the file parses.
  const QString file = Path("shared.ini");
  std::vector<pid_t> children;
  for (int t = 0; t < 4; ++t) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TIniFile ini(file);
      bool ok = true;
      for (int i = 0; i < 50; ++i)
        ok = ini.WriteString(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), QString::number(i)) && ok;
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TIniFile ini(file);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 50; ++i)
      EXPECT_EQ(ini.ReadString(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), "lost"), QString::number(i));
}

TEST_F(IniTest, ALockLeftByACrashedWriterIsTakenOverAndNoWriteIsLost) {
  // Writers killed before writing their process id, or whose process is gone; three writers wait.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const QByteArray locks[] = {QByteArray(), QByteArray("\0\0garbage", 9),
                              QByteArray::number(qint64(dead)) + "\nzelvane\n" + QSysInfo::machineHostName().toUtf8() + "\n"};
  int round = 0;
  for (const QByteArray& lock : locks) {
    SCOPED_TRACE(round);
    const QString file = Path(QStringLiteral("crashed%1.ini").arg(round++));
    Write(file + ".lock", lock);
    std::vector<pid_t> children;
    for (int t = 0; t < 3; ++t) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) _exit(TIniFile(file).WriteString("S", QStringLiteral("k%1").arg(t), "v") ? 0 : 1);
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int t = 0; t < 3; ++t) EXPECT_EQ(TIniFile(file).ReadString("S", QStringLiteral("k%1").arg(t), "lost"), "v");
    EXPECT_FALSE(QFile::exists(file + ".lock"));
  }
}

TEST(FuzzCorpus, IniInputsReadAndTakeWrites) {
  zelvane::ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/ini_fuzzer"), FuzzIniFile);
}

} // namespace

// A settings write that fails is told to the program once per run, naming why; the file is left
// as it was. A file that cannot be read is never written over.
TEST(IniFileWrites, AFailedWriteIsToldOncePerRun) {
  QTemporaryDir dir;
  QStringList told;
  zelvane::ini::SetWriteFailureNotice([&told](const QString& path, const QString& why) { told << path + QStringLiteral(" | ") + why; });
  const QString folder = dir.filePath(QStringLiteral("dossier.ini"));
  ASSERT_TRUE(QDir().mkpath(folder)); // a folder where the file should be
  EXPECT_FALSE(zelvane::ini::TIniFile(folder).WriteString("a", "b", "c"));
  EXPECT_FALSE(zelvane::ini::TIniFile(folder).WriteString("a", "b", "d"));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told.first().startsWith(folder)) << told.first().toStdString();
  EXPECT_TRUE(told.first().contains(QStringLiteral("pas un fichier ordinaire"))) << told.first().toStdString();
  EXPECT_TRUE(QFileInfo(folder).isDir());
  zelvane::ini::SetWriteFailureNotice({});
}
