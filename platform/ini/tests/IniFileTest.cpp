#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/WriteFailureNotice.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <functional>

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

// A look-up under another spelling answers as the folder stands at each look, whether the folder
// has not changed for long (its listing kept) or has just changed.
TEST_F(IniTest, ALookUpWithoutRegardToCaseFollowsTheFolder) {
  const QString folder = FProgram.path();
  const auto found = [&](const char* name) { return QFileInfo(FindFileNoCase(folder, name)).fileName(); };
  Write(FProgram.filePath("Other.ini"), "");
  QThread::msleep(2100); // the folder settled, as a program folder is
  for (int look = 0; look < 2; ++look) {
    EXPECT_EQ(found("CONSEILS.INI"), "CONSEILS.INI"); // none: the name as asked
    EXPECT_EQ(found("other.INI"), "Other.ini");
  }
  Write(FProgram.filePath("Conseils.ini"), "[S]\nk=v\n");
  EXPECT_EQ(found("CONSEILS.INI"), "Conseils.ini");
  ASSERT_TRUE(QFile::rename(FProgram.filePath("Conseils.ini"), FProgram.filePath("cOnseils.ini")));
  EXPECT_EQ(found("conseils.INI"), "cOnseils.ini");
  EXPECT_EQ(TIniFile("CONSEILS.INI").ReadString("S", "k", ""), "v");
  // A time set back by hand hides no change.
  const struct utimbuf old {1000000000, 1000000000};
  ASSERT_EQ(::utime(QFile::encodeName(folder).constData(), &old), 0);
  EXPECT_EQ(found("other.ini"), "Other.ini");
  ASSERT_TRUE(QFile::remove(FProgram.filePath("cOnseils.ini")));
  ASSERT_EQ(::utime(QFile::encodeName(folder).constData(), &old), 0);
  EXPECT_EQ(found("conseils.ini"), "conseils.ini");
  EXPECT_EQ(TIniFile("CONSEILS.INI").ReadString("S", "k", "none"), "none");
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

// The file's inode, or -1.
qint64 Inode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

// Waits until the file's last change lies further back than the file system's clock could blur.
void Settle(const QString& path) {
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  QThread::msleep(st.st_ctim.tv_nsec != 0 ? 150 : 2100);
}

// Files as Python's own INI reader sees them, in one run: for each, section -> key (lower case) -> value.
QList<QJsonObject> ReadWithPython(const QStringList& paths) {
  QProcess python;
  python.start("python3", QStringList{"-c", "import configparser, json, sys\n"
                                            "for f in sys.argv[1:]:\n"
                                            "    p = configparser.ConfigParser(interpolation=None)\n"
                                            "    p.read(f, encoding='utf-8')\n"
                                            "    print(json.dumps({s: dict(p[s]) for s in p.sections()}))\n"} +
                              paths);
  QList<QJsonObject> out;
  if (!python.waitForFinished(120000) || python.exitCode() != 0) return out;
  for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
  return out;
}

// What the kept copy answers: section -> key (lower case) -> value, every value read on its own.
QJsonObject Answers(const TIniFile& ini) {
  QJsonObject all;
  for (const QString& section : ini.ReadSections()) {
    QJsonObject keys;
    for (const TIniValue& v : ini.ReadSectionValues(section))
      keys[v.Key.toLower()] = ini.ReadString(section, v.Key.toUpper(), "absent");
    all[section] = keys;
  }
  return all;
}

// After every kind of write, what the kept copy answers is what the file on disk says, read by an
// independent reader; a write of what the file already holds leaves the file alone.
TEST_F(IniTest, KeptCopyAnswersAsTheFileOnDiskAfterEveryWrite) {
  const QString path = Path("Zelvane7.ini");
  Write(path, "; réglages\n[Impression]\nLeftEnteteStyle=129\nCentralEnteteStyle=0\n\n[Options]\nNom=Ateliers\n");
  TIniFile ini("zelvane7.ini");
  ASSERT_EQ(ini.ReadString("Impression", "LeftEnteteStyle", ""), "129");
  struct TStep {
    const char* What;
    std::function<bool()> Do;
  };
  const TStep steps[] = {
      {"new key", [&] { return ini.WriteString("Impression", "RightBasStyle", "32"); }},
      {"integer over another case", [&] { return ini.WriteInteger("IMPRESSION", "leftentetestyle", 4096); }},
      {"boolean in a new section", [&] { return ini.WriteBool("Demarrage", "StartupLangueDossier", true); }},
      {"several at once", [&] { return ini.WriteStrings({{"Options", "Nom", "Vellorin et fils"}, {"Options", "Chemin", "/home/u/é.zt7"}}); }},
      {"key deleted", [&] { return ini.DeleteKey("impression", "CentralEnteteStyle"); }},
      {"section erased", [&] { return ini.EraseSection("Demarrage"); }},
      {"value it already holds", [&] { return ini.WriteString("Options", "NOM", "Vellorin et fils"); }},
  };
  QStringList snapshots;
  QList<QJsonObject> answers;
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    const QByteArray before = Read(path);
    const qint64 inode = Inode(path);
    ASSERT_TRUE(step.Do());
    if (QLatin1String(step.What) == QLatin1String("value it already holds")) {
      EXPECT_EQ(Read(path), before);
      EXPECT_EQ(Inode(path), inode);
    }
    answers << Answers(ini);
    snapshots << Path(QStringLiteral("step%1.ini").arg(snapshots.size()));
    ASSERT_TRUE(QFile::copy(path, snapshots.last()));
  }
  const QList<QJsonObject> disk = ReadWithPython(snapshots);
  ASSERT_EQ(disk.size(), answers.size());
  for (qsizetype i = 0; i < disk.size(); ++i)
    EXPECT_EQ(answers[i], disk[i]) << steps[i].What << "\n"
                                   << QJsonDocument(answers[i]).toJson().toStdString() << "\n"
                                   << QJsonDocument(disk[i]).toJson().toStdString();
  EXPECT_EQ(ini.ReadString("Impression", "LeftEnteteStyle", ""), "4096");
  EXPECT_EQ(ini.ReadString("Options", "Chemin", ""), QString::fromUtf8("/home/u/é.zt7"));
  EXPECT_FALSE(ini.ValueExists("Impression", "CentralEnteteStyle"));
  EXPECT_FALSE(ini.SectionExists("Demarrage"));
}

// A change made by another process or by hand is read at the next call, however soon it comes and
// whatever it keeps of the file's size, inode and time.
TEST_F(IniTest, AnotherProcessWriteIsSeenAtTheNextRead) {
  const QString path = Path("zelvane7.ini");
  struct TCase {
    const char* What;
    bool Settled; // the first read comes when the file's time can no longer blur
    std::function<void()> Change;
  };
  const TCase cases[] = {
      {"another process writes", false,
       [&] {
         const pid_t pid = fork();
         if (pid == 0) _exit(TIniFile("zelvane7.ini").WriteString("S", "k", "2") ? 0 : 1);
         int status = 0;
         waitpid(pid, &status, 0);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       }},
      {"another process writes, later", true,
       [&] {
         const pid_t pid = fork();
         if (pid == 0) _exit(TIniFile("zelvane7.ini").WriteString("S", "k", "2") ? 0 : 1);
         waitpid(pid, nullptr, 0);
       }},
      {"rewritten in place at once, same size", false, [&] { Write(path, "[S]\nk=2\n"); }},
      {"rewritten in place later, same size", true, [&] { Write(path, "[S]\nk=2\n"); }},
      {"rewritten in place, its time put back", true,
       [&] {
         struct stat st {};
         ::stat(QFile::encodeName(path).constData(), &st);
         Write(path, "[S]\nk=2\n");
         const utimbuf back{st.st_atime, st.st_mtime};
         ::utime(QFile::encodeName(path).constData(), &back);
       }},
      {"removed", true, [&] { QFile::remove(path); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Write(path, "[S]\nk=1\n");
    if (c.Settled) Settle(path);
    TIniFile ini("zelvane7.ini");
    ASSERT_EQ(ini.ReadString("S", "k", ""), "1");
    ASSERT_EQ(ini.ReadString("S", "k", ""), "1");
    c.Change();
    EXPECT_EQ(ini.ReadString("S", "k", "absent"), QFile::exists(path) ? "2" : "absent");
  }
}

// One read of the disk serves every call while the file stays as it is; a write of what it holds
// takes no lock and rewrites nothing.
TEST_F(IniTest, AFileIsReadOncePerChange) {
  const QString path = Path("zelvane7.ini");
  QByteArray content = "[Impression]\n";
  for (int i = 0; i < 20; ++i) content += "k" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
  Write(path, content);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); // as the suite keeps it
  Settle(path);
  TIniFile ini("zelvane7.ini");
  const quint64 start = IniFileReads();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ini.ReadInteger("Impression", QStringLiteral("K%1").arg(i), -1), i * 7);
  EXPECT_EQ(ini.ReadSectionValues("impression").size(), 20);
  EXPECT_EQ(ini.ReadSections(), QStringList{"Impression"});
  EXPECT_EQ(GetPrivateProfileString("Impression", "k3", "", "zelvane7.ini"), "21");
  EXPECT_EQ(IniFileReads() - start, 1u);

  const qint64 inode = Inode(path);
  EXPECT_TRUE(ini.WriteInteger("Impression", "k5", 35));
  EXPECT_EQ(Inode(path), inode);
  EXPECT_EQ(IniFileReads() - start, 1u);

  ASSERT_TRUE(ini.WriteInteger("Impression", "k5", 36));
  EXPECT_NE(Inode(path), inode);
  Settle(path);
  const quint64 afterWrite = IniFileReads();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ini.ReadInteger("Impression", QStringLiteral("k%1").arg(i), -1), i == 5 ? 36 : i * 7);
  EXPECT_LE(IniFileReads() - afterWrite, 1u);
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
