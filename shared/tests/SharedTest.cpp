#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/LanguageSetting.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::shared;

namespace {

class SharedTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    ini::SetProgramFolder(FProgram.path());
  }
  void TearDown() override {
    FreeLanguageLibrary();
    ini::SetProgramFolder(QString());
  }
  void WriteProgramFile(const QString& name, const QByteArray& content) {
    QFile f(FProgram.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QTemporaryDir FConfig, FProgram;
};

TEST_F(SharedTest, IniHelpersOnZelvane7Ini) {
  WriteIniString("ConfigVostrel", "Path", "/dossiers");
  EXPECT_EQ(ReadIniString("configvostrel", "path", ""), "/dossiers");
  WriteIniBool("Preferences", "IdentiteOnLoad", false);
  EXPECT_FALSE(ReadIniBool("Preferences", "IdentiteOnLoad", true));
  WriteIniString("Preferences", "Two", "2");
  WriteIniString("Preferences", "Abc", "abc");
  EXPECT_TRUE(ReadIniBool("Preferences", "Two", false));
  EXPECT_TRUE(ReadIniBool("Preferences", "Abc", true));
  EXPECT_FALSE(ReadIniBool("Preferences", "Abc", false));
  EXPECT_TRUE(QFile::exists(FConfig.filePath("zelvane7.ini")));
}

TEST_F(SharedTest, KorvaTimeoutIsAlwaysWritten) {
  ini::TIniFile korva("korva32.ini");
  korva.WriteString("addin", "TimeoutinSecs", "5");
  korva.WriteString("api", "remote", "1");
  WriteKorvaAddinTimeout();
  EXPECT_EQ(korva.ReadString("ADDIN", "timeoutinsecs", ""), "28800");
  EXPECT_EQ(korva.ReadString("api", "remote", ""), "1");
}

TEST_F(SharedTest, BookIndexes) {
  struct Case { int kind; int expected; };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, -1}, {130, 2}};
  for (const Case& c : cases) EXPECT_EQ(ChildKindToBookIndex(c.kind, -1), c.expected) << c.kind;
  EXPECT_EQ(GetBookByIndex(9), nullptr);
  EXPECT_EQ(ModelFileName(biHistory, false), "histo-s.ztw");
  EXPECT_EQ(LanguageColumnName(3), "L_RFA");
}

TEST_F(SharedTest, RegisteredMessagesAreStableAndDistinct) {
  EXPECT_EQ(ipc::RegisterWindowMessage("wmzelvane5appquit"), WmZelvane5AppQuit());
  EXPECT_GE(WmZelvaneExpert(), 0xC000u);
  EXPECT_NE(WmZelvane5AppQuit(), WmQevVersZelvane());
  EXPECT_NE(WmZelvane5AppQuit(), WmZelvaneExpert());
  EXPECT_EQ(WM_RETRANSLATE, 26029u);
}

TEST_F(SharedTest, LanguageStringsAndTheirFallback) {
  EXPECT_EQ(LoadLanguageString(0), "Non Traduit"); // no library loaded
  WriteProgramFile("langfr.lng", "# comment\n0=O&k\n17=Ligne 1\\rLigne 2\nbad line\n-3=x\n20=a=b\n99=" +
                                     QByteArray(2000, 'x') + "\n17=second\n21=a\\qb\\\\c\\t\\\n22=Éé plain\r\n");
  ASSERT_TRUE(LoadLanguageLibrary(1)); // found without regard to case
  EXPECT_EQ(LoadLanguageString(0), "O&k");
  EXPECT_EQ(LoadLanguageString(17), "Ligne 1\rLigne 2");
  EXPECT_EQ(LoadLanguageString(20), "a=b");
  EXPECT_EQ(LoadLanguageString(99).size(), 1023);
  EXPECT_EQ(LoadLanguageString(21), "a\\qb\\c\t\\"); // unknown escapes and a last backslash kept
  EXPECT_EQ(LoadLanguageString(22), "Éé plain");
  EXPECT_EQ(LoadLanguageString(12345), "Non Traduit");
  EXPECT_EQ(LanguageText(12345, "intégré"), "intégré"); // an identifier the library lacks: the built-in text
  EXPECT_FALSE(LanguageLibraryMissing());
  EXPECT_FALSE(LoadLanguageLibrary(2)); // no LangEN here
  EXPECT_EQ(LoadLanguageString(0), "Non Traduit");
  // English chosen without its library: every text says so, none reads French.
  EXPECT_TRUE(LanguageLibraryMissing());
  EXPECT_EQ(LanguageText(0, "O&k"), "Non Traduit");
  EXPECT_FALSE(KeepsBuiltInText(LoadLanguageString(0)));
  EXPECT_FALSE(LoadLanguageLibrary(7));
  FreeLanguageLibrary();
  EXPECT_FALSE(LanguageLibraryMissing());
  EXPECT_EQ(LanguageText(0, "O&k"), "O&k"); // no library asked for: the built-in texts
  EXPECT_TRUE(KeepsBuiltInText(LoadLanguageString(0)));
  // Another program's library with its own fallback text.
  TLanguageLibrary own;
  EXPECT_FALSE(own.LoadIndex(FProgram.path(), 3));
  EXPECT_EQ(own.Text(0, "ERROR !!"), "ERROR !!");
}

// Identifiers out of order, repeated, spaced or signed; byte order marks at the start of the file
// (dropped) and further on (kept, so a line's identifier no longer reads).
TEST_F(SharedTest, LanguageLibraryLinesInAnyOrder) {
  const TLanguageLibrary::TTexts texts = TLanguageLibrary::Parse(
      "\xEF\xBB\xBF"
      "5=d\xC3\xA9"
      "but\n 6 =espac\xC3\xA9\n+7=sign\xC3\xA9\n30=premier\n10=dix\n30=second\n\xEF\xBB\xBF"
      "8=marque\n9=\xEF\xBB\xBF"
      "texte\n2147483648=trop grand\n11=a\\\\n");
  struct TCase {
    int Id;
    std::optional<QString> Text;
  };
  const TCase cases[] = {{5, "début"},   {6, "espacé"},   {7, "signé"},
                         {30, "premier"}, {10, "dix"},     {8, std::nullopt},
                         {9, QChar(0xFEFF) + QStringLiteral("texte")}, {11, "a\\n"}, {4, std::nullopt}};
  for (const TCase& c : cases) EXPECT_EQ(texts.Find(c.Id), c.Text) << c.Id;
  EXPECT_EQ(texts.Count(), 7);
}

// A library loaded again is read again whenever its file may have changed, whatever the change
// kept of its size and modification time.
TEST_F(SharedTest, LanguageLibraryLoadedAgainFollowsItsFile) {
  const QString path = FProgram.filePath("LangFR.lng");
  const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
  const auto write = [&](const QByteArray& content, bool keepOldTime) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    if (keepOldTime) {
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
  };
  struct Case { const char* name; QByteArray content; bool keepOldTime; const char* text1; };
  const Case cases[] = {
      {"unchanged", "1=Un\n", true, "Un"},
      {"same size and time", "1=Ux\n", true, "Ux"},
      {"same time, longer", "1=Une\n", true, "Une"},
      {"just written", "1=Deu\n", false, "Deu"},
      {"shorter", "1=D\n", false, "D"},
  };
  write("1=Un\n", true);
  ASSERT_TRUE(LoadLanguageLibrary(1));
  for (const Case& c : cases) {
    write(c.content, c.keepOldTime);
    EXPECT_TRUE(LoadLanguageLibrary(1)) << c.name;
    EXPECT_EQ(LoadLanguageString(1), c.text1) << c.name;
    EXPECT_TRUE(LoadLanguageLibrary(1)) << c.name; // once more, unchanged
    EXPECT_EQ(LoadLanguageString(1), c.text1) << c.name;
  }
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(LoadLanguageLibrary(1));
  EXPECT_EQ(LoadLanguageString(1), "Non Traduit");
}

} // namespace

// The launcher and the main program keep the next start's language in one file; a choice an older
// version left in zelvanelauncher6.ini is moved there once and wins over the launcher's copy.
TEST_F(SharedTest, OneLanguageSettingForTheLauncherAndTheProgram) {
  struct TCase {
    const char *Old, *Current;
    int Read;
    const char* Kept;
  } cases[] = {
      {nullptr, nullptr, 1, ""},                          // nothing stored
      {nullptr, "[General]\nLangue=2\n", 2, "2"},         // the launcher's file alone
      {"[general]\nlangue=3\n", nullptr, 3, "3"},         // the old file alone
      {"[general]\nlangue=3\n", "[General]\nNbApplis=4\nLangue=1\n", 3, "3"}, // the old one ran the program
      {"[general]\nlangue=abc\n", "[General]\nLangue=2\n", 2, "2"},             // no number: dropped
  };
  const QDir config(FConfig.path());
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Old ? c.Old : "-") + " / " + (c.Current ? c.Current : "-"));
    for (const char* name : {"zelvanelauncher6.ini", "zelvanelauncher7.ini"}) QFile::remove(config.filePath(QLatin1String(name)));
    for (const auto& [name, text] : {std::pair{"zelvanelauncher6.ini", c.Old}, std::pair{"zelvanelauncher7.ini", c.Current}})
      if (text) {
        QFile f(config.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
      }
    EXPECT_EQ(ReadLanguageSetting(1), c.Read);
    EXPECT_EQ(ini::TIniFile(kLauncherIni).ReadString("General", "Langue", ""), QString::fromLatin1(c.Kept));
    EXPECT_FALSE(ini::TIniFile("zelvanelauncher6.ini").ValueExists("general", "langue")) << "read once only";
    if (c.Current) EXPECT_EQ(ini::TIniFile(kLauncherIni).ReadInteger("General", "NbApplis", 4), 4) << "the rest stays";
  }
  // A choice made in the program is what the launcher reads.
  ASSERT_TRUE(WriteLanguageSetting(3));
  EXPECT_EQ(ini::TIniFile(kLauncherIni).ReadInteger("General", "Langue", 0), 3);
  EXPECT_EQ(ReadLanguageSetting(1), 3);
}
