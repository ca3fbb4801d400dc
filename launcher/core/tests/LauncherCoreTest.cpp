#include "launcher/core/DebugMail.h"
#include "launcher/core/LauncherLanguage.h"
#include "launcher/core/LauncherLayout.h"
#include "launcher/core/LauncherSettings.h"
#include "launcher/core/ProgramStart.h"
#include "launcher/core/TipOfTheDay.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::launcher;

namespace {

// A launcher folder inside a program folder, and a configuration folder of its own.
class LauncherTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ZELVANE_CONFIG_DIR", QFile::encodeName(FConfig.path()));
    QDir(FProgram.path()).mkpath(QStringLiteral("Zelvanelauncher"));
    FLauncher = FProgram.filePath(QStringLiteral("Zelvanelauncher"));
    ini::SetProgramFolder(FLauncher);
  }
  void TearDown() override { ini::SetProgramFolder(QString()); }

  static void Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QString Program(const QString& relative) {
    const QString p = QDir(FProgram.path()).filePath(relative);
    Write(p, "#!/bin/sh\n");
    return p;
  }

  QTemporaryDir FConfig, FProgram;
  QString FLauncher;
};

} // namespace

TEST_F(LauncherTest, ListKeepsOrderAndLeavesMissingProgramsOut) {
  const QString main = Program(QStringLiteral("Zelvane7"));
  const QString conv = Program(QStringLiteral("KorvaConverter/KorvaConverter"));
  const QString other = Program(QStringLiteral("outils/Outil"));
  Write(QDir(FConfig.path()).filePath(kLauncherIni),
        "[General]\nNbApplis=5\n"
        "[1]\npath=" + main.toUtf8() + "\nNom=ZELVANE 7\nID=5\n"
        "[2]\npath=" + FProgram.filePath("ZelvaneExpert").toUtf8() + "\nNom=Expert\nID=1\nParametres=/ZELVANE7\n"
        "[3]\npath=../KorvaConverter/KorvaConverter\nNom=Convertisseur\nID=2\n"
        "[4]\nNom=Sans chemin\n"
        "[5]\nPATH=" + other.toUtf8() + "\nnom=Outil\nParametres=\"a b\" c\n");
  const auto list = LoadApplications(ini::TIniFile(kLauncherIni), FLauncher);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].Caption, QStringLiteral("ZELVANE 7 Historique/Prévision"));
  EXPECT_EQ(list[0].IconId, 5);
  EXPECT_EQ(list[1].Caption, QStringLiteral("Convertisseur"));
  EXPECT_EQ(list[1].Path, QDir::cleanPath(conv)); // relative to the launcher's folder
  EXPECT_EQ(list[1].Parameters, QString());
  EXPECT_EQ(list[2].Caption, QStringLiteral("Outil"));
  EXPECT_EQ(list[2].IconId, 0);
  EXPECT_EQ(list[2].Parameters, QStringLiteral("\"a b\" c"));

  for (const QByteArray& general : {QByteArray("[General]\n"), QByteArray("[General]\nNbApplis=0\n[1]\npath=x\n")}) {
    Write(QDir(FConfig.path()).filePath(kLauncherIni), general);
    EXPECT_TRUE(LoadApplications(ini::TIniFile(kLauncherIni), FLauncher).isEmpty());
  }
}

TEST_F(LauncherTest, LanguageOutsideTheRangeIsWrittenBackAsFrench) {
  struct TCase {
    const char* stored;
    int language;
    const char* afterwards;
  };
  for (const TCase& c : {TCase{"7", 1, "1"}, TCase{"0", 1, "1"}, TCase{"-2", 1, "1"}, TCase{"2", 2, "2"},
                         TCase{"3", 3, "3"}, TCase{nullptr, 1, ""}}) {
    ini::TIniFile ini(kLauncherIni);
    ini.EraseSection(kGeneral);
    if (c.stored) ini.WriteString(kGeneral, QStringLiteral("Langue"), QString::fromLatin1(c.stored));
    EXPECT_EQ(ReadLanguage(ini), c.language) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(ini.ReadString(kGeneral, QStringLiteral("langue"), QString()), QString::fromLatin1(c.afterwards));
  }
}

TEST_F(LauncherTest, FirstRunInstallsTheShippedListWithAbsolutePaths) {
  Write(QDir(FLauncher).filePath(kLauncherIni),
        "[General]\nNbApplis=1\nLangue=1\n[1]\npath=../Zelvane7\nNom=ZELVANE 7\nParametres=../x\n"
        "[PathFichierExe]\n3=../eao/runzvw\n");
  const QString user = InstallUserIni(FLauncher);
  EXPECT_EQ(QFileInfo(user).absolutePath(), QFileInfo(FConfig.path()).absoluteFilePath());
  const ini::TIniFile installed(user);
  EXPECT_EQ(installed.ReadString("1", "path", ""), QDir::cleanPath(FProgram.filePath("Zelvane7")));
  EXPECT_EQ(installed.ReadString("1", "Parametres", ""), QStringLiteral("../x")); // not a path key
  EXPECT_EQ(installed.ReadString("PathFichierExe", "3", ""), QDir::cleanPath(FProgram.filePath("eao/runzvw")));

  // The user's copy is never replaced.
  ini::TIniFile(user).WriteString("1", "Nom", "Mon nom");
  InstallUserIni(FLauncher);
  EXPECT_EQ(ini::TIniFile(user).ReadString("1", "Nom", ""), QStringLiteral("Mon nom"));
}

// The main program may have written its language before the launcher's first run, or an older
// version may have kept it in zelvanelauncher6.ini: the list is installed and the language kept.
TEST_F(LauncherTest, FirstRunKeepsTheLanguageChosenInTheProgram) {
  Write(QDir(FLauncher).filePath(kLauncherIni), "[General]\nNbApplis=1\nLangue=1\n[1]\npath=../Zelvane7\nNom=ZELVANE 7\n");
  for (const auto& [file, text] : {std::pair{"zelvanelauncher7.ini", "[General]\nLangue=3\n"},
                                   std::pair{"zelvanelauncher6.ini", "[general]\nlangue=3\n"}}) {
    SCOPED_TRACE(file);
    for (const char* name : {"zelvanelauncher6.ini", "zelvanelauncher7.ini"}) QFile::remove(QDir(FConfig.path()).filePath(QLatin1String(name)));
    Write(QDir(FConfig.path()).filePath(QLatin1String(file)), text);
    ini::TIniFile installed(InstallUserIni(FLauncher));
    EXPECT_EQ(ReadLanguage(installed), 3);
    EXPECT_EQ(installed.ReadInteger(kGeneral, "NbApplis", 0), 1);
    EXPECT_EQ(installed.ReadString("1", "path", ""), QDir::cleanPath(FProgram.filePath("Zelvane7")));
  }
}

TEST_F(LauncherTest, ShippedListNamesTheSuitesPrograms) {
  // Section 2 is the expert program (the main application reads its folder); 3 is the teaching module's.
  QFile::copy(QStringLiteral(LAUNCHER_SOURCE_DIR "/zelvanelauncher7.ini"), QDir(FLauncher).filePath(kLauncherIni));
  const ini::TIniFile installed(InstallUserIni(FLauncher));
  struct TCase {
    const char* section;
    QString path;
    int id;
  };
  for (const TCase& c : {TCase{"1", FProgram.filePath("Zelvane7"), 5}, TCase{"2", FProgram.filePath("ZelvaneExpert"), 1},
                         TCase{"3", QString(), 0}, TCase{"4", FProgram.filePath("KorvaConverter/KorvaConverter"), 2}}) {
    EXPECT_EQ(installed.ReadString(c.section, "path", ""), c.path.isEmpty() ? c.path : QDir::cleanPath(c.path)) << c.section;
    EXPECT_EQ(installed.ReadInteger(c.section, "ID", 0), c.id) << c.section;
  }
  EXPECT_EQ(installed.ReadInteger(kGeneral, "NbApplis", 0), 4);
  EXPECT_TRUE(installed.ReadBool(kGeneral, "ShowTipOffAtStartup", false));
  EXPECT_FALSE(DebugMailProblem(ReadDebugMailSettings(installed)).isEmpty()); // nothing is sent until set
  const TSupportSettings support = ReadSupportSettings(installed); // no placeholder addresses
  EXPECT_TRUE(ContactAddress(support.Contact1).isEmpty());
  EXPECT_TRUE(ContactAddress(support.Contact2).isEmpty());
  EXPECT_TRUE(WebSiteAddress(support.WebSite).isEmpty());
  Program(QStringLiteral("Zelvane7"));
  Program(QStringLiteral("KorvaConverter/KorvaConverter"));
  const auto list = LoadApplications(installed, FLauncher);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(MakeStartPlan(list[0]).Kind, TProgramKind::MainApplication);
  EXPECT_EQ(MakeStartPlan(list[1]).Kind, TProgramKind::Other);
}

TEST(LanguageChoice, FollowsTheLibrariesPresent) {
  struct TCase {
    const char* what;
    TAvailableLanguages available;
    int requested;
    int language;
    std::array<bool, 4> enabled;
  };
  const TCase cases[] = {
      {"all present", {false, true, true, true}, 2, 2, {false, true, true, true}},
      {"only German, French asked", {false, false, false, true}, 1, 3, {false, false, false, true}},
      {"French and English, German asked", {false, true, true, false}, 3, 2, {false, true, true, false}},
      {"French and German, English asked", {false, true, false, true}, 2, 3, {false, true, false, true}},
      {"only French, German asked", {false, true, false, false}, 3, 1, {false, true, false, false}},
      {"English and German, French asked", {false, false, true, true}, 1, 3, {false, false, true, true}},
      {"none", {false, false, false, false}, 1, 0, {false, false, false, false}},
  };
  for (const TCase& c : cases) {
    const TLanguageChoice choice = ChooseLanguage(c.requested, c.available);
    EXPECT_EQ(choice.Language, c.language) << c.what;
    EXPECT_EQ(choice.Enabled, c.enabled) << c.what;
  }
}

TEST_F(LauncherTest, TextsFallBackToErrorMarker) {
  Write(QDir(FLauncher).filePath("LangDE.lng"), "0=Start der Programme\n103=Schließen\n");
  EXPECT_EQ(AvailableLanguages(FLauncher), (TAvailableLanguages{false, false, false, true}));
  TLauncherTexts texts;
  EXPECT_EQ(texts.Text(0), kMissingText); // nothing loaded
  EXPECT_FALSE(texts.Load(FLauncher, 1));
  EXPECT_EQ(texts.Text(103), kMissingText);
  ASSERT_TRUE(texts.Load(FLauncher, 3));
  EXPECT_EQ(texts.Text(103), QStringLiteral("Schließen"));
  EXPECT_EQ(texts.Text(1103), kMissingText);
}

TEST(LauncherLibraries, ShippedLibrariesHoldEveryIdentifier) {
  const int ids[] = {0, 2, 3, 4, 6, 7, 100, 101, 102, 103, 104, 105, 200, 201, 202, 203, 204, 205, 400, 402, 500, 501,
                     607, 608, 609, 610, 611, 612, 900, 901, 902, 1100, 1101, 1102, 1103, 1108, 1109, 1110,
                     1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216, 1217, 1218};
  for (int language : {1, 3}) {
    TLauncherTexts texts;
    ASSERT_TRUE(texts.Load(QStringLiteral(LAUNCHER_SOURCE_DIR "/lang"), language));
    for (int id : ids) {
      EXPECT_NE(texts.Text(id), kMissingText) << "language " << language << " id " << id;
      EXPECT_FALSE(texts.Text(id).isEmpty()) << "language " << language << " id " << id;
    }
  }
}

TEST_F(LauncherTest, LanguageIsHandedToTheTeachingModule) {
  ini::TIniFile ini(kLauncherIni);
  SaveActiveLanguage(ini, 3, FLauncher);
  EXPECT_EQ(ini.ReadInteger(kGeneral, "Langue", 0), 3);
  EXPECT_TRUE(QDir(FProgram.path()).entryList({"zeao.ini"}, QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(FLauncher).entryList({"zeao.ini"}, QDir::Files).isEmpty());

  const QString runtime = Program(QStringLiteral("eao/runzvw"));
  ini.WriteString("PathFichierExe", "3", runtime);
  for (const auto& [language, code] : {std::pair{1, "FR"}, std::pair{2, "GB"}, std::pair{3, "RFA"}}) {
    SaveActiveLanguage(ini, language, FLauncher);
    EXPECT_EQ(ini::TIniFile(FProgram.filePath("eao/zeao.ini")).ReadString("FExtLang", "Extlang", ""), QString::fromLatin1(code));
  }
}

TEST(ProgramStart, KindAndArgumentsByProgram) {
  struct TCase {
    const char* path;
    const char* parameters;
    TProgramKind kind;
    QStringList arguments;
    bool splash;
  };
  const TCase cases[] = {
      {"/opt/zv/Zelvane7", "/ignored", TProgramKind::MainApplication, {}, true},
      {"/opt/zv/zelvane7.exe", "", TProgramKind::MainApplication, {}, true},
      {"/opt/zv/ZELVANE7", "-x \"a b\"", TProgramKind::Other, {"-x", "a b"}, false}, // capitals: another program
      {"/opt/zv/ZELVANE7.EXE", "", TProgramKind::Other, {}, false},
      {"/opt/zv/eao/runzvw", "9", TProgramKind::TeachingRuntime, {"1"}, false},
      {"/opt/zv/ZelvaneExpert", "", TProgramKind::Expert, {"/ZELVANE7"}, false},
      {"/opt/zv/zelvaneexpert.EXE", "/autre", TProgramKind::Expert, {"/ZELVANE7"}, false},
      {"/opt/zv/KorvaConverter/KorvaConverter", "; rm -rf ~", TProgramKind::Other, {";", "rm", "-rf", "~"}, false},
      {"/opt/zelvane7.exe/Outil", "", TProgramKind::Other, {}, false}, // the file name decides, not a folder
  };
  for (const TCase& c : cases) {
    const TStartPlan plan = MakeStartPlan(TApplicationEntry{"x", QString::fromUtf8(c.path), 0, QString::fromUtf8(c.parameters)});
    EXPECT_EQ(plan.Kind, c.kind) << c.path;
    EXPECT_EQ(plan.Arguments, c.arguments) << c.path;
    EXPECT_EQ(plan.ShowSplash, c.splash) << c.path;
    EXPECT_EQ(plan.Program, QString::fromUtf8(c.path));
    EXPECT_EQ(plan.WorkingFolder, QFileInfo(QString::fromUtf8(c.path)).absolutePath());
  }
}

TEST(ProgramWatch, EndsOnlyWhenNoWatchedWindowIsLeft) {
  struct TCase {
    QStringList open;
    bool running;
  };
  const TCase cases[] = {
      {{}, false},
      {{"TZelvaneHistPrev"}, true},
      {{"TfrmExpertMainform"}, true},
      {{"APWMainClass"}, true},
      {{"TfrmMainQEV"}, true},
      {{"TfrmKorvaConverter", "TZelvaneLauncherZ5"}, false}, // windows the watch does not count
  };
  for (const TCase& c : cases) {
    auto find = [&](const QString& cls) -> qint64 { return c.open.contains(cls, Qt::CaseInsensitive) ? 1 : 0; };
    EXPECT_EQ(SuiteWindowExists(find), c.running) << c.open.join(',').toStdString();
  }
}

TEST(ProgramStart, VersionAgeNoticeAfterSixMonths) {
  const QDateTime now(QDate(2026, 12, 13), QTime(12, 0));
  struct TCase {
    QStringList paths;
    int ageDays;
    bool notice;
  };
  const TCase cases[] = {
      {{"/p/Zelvane7"}, 181, true},
      {{"/p/Zelvane7"}, 180, false},
      {{"/p/ZELVANE7.EXE"}, 400, true}, // found in any case
      {{"/p/KorvaConverter", "/p/ZelvaneExpert"}, 999, false},
      {{}, 999, false},
  };
  for (const TCase& c : cases) {
    const QString notice = VersionAgeNotice(c.paths, now, [&](const QString&) { return now.addDays(-c.ageDays); });
    EXPECT_EQ(!notice.isEmpty(), c.notice) << c.paths.join(',').toStdString() << " " << c.ageDays;
    if (c.notice) {
      EXPECT_TRUE(notice.startsWith("Votre version de ZELVANE a plus de 6 mois."));
    }
  }
}

TEST_F(LauncherTest, TipsCycleThroughTheLanguageSection) {
  Write(QDir(FLauncher).filePath(kTipsIni),
        "[ConseilsFrancais]\nc1=Premier\nc2=Deuxième\nc3=\n[ConseilsAllemand]\neins=Nur einer\n");
  const ini::TIniFile tips(kTipsIni);
  TTipOfTheDay french(tips, 1, 1);
  ASSERT_EQ(french.Count(), 3);
  EXPECT_EQ(french.Next(), QString()); // c3 has no text
  EXPECT_EQ(french.Next(), QStringLiteral("Premier"));
  EXPECT_EQ(french.Next(), QStringLiteral("Deuxième"));
  TTipOfTheDay german(tips, 3, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(german.Next(), QStringLiteral("Nur einer"));
  TTipOfTheDay english(tips, 2, 5);
  EXPECT_TRUE(english.IsEmpty());
  EXPECT_EQ(english.Next(), QString());

  // The user's copy in the configuration folder comes first.
  Write(QDir(FConfig.path()).filePath(kTipsIni), "[ConseilsFrancais]\nmien=Le mien\n");
  TTipOfTheDay mine(ini::TIniFile(kTipsIni), 1, 0);
  EXPECT_EQ(mine.Next(), QStringLiteral("Le mien"));
}

TEST(LauncherTips, ShippedTipsInFrenchAndGerman) {
  const ini::TIniFile tips(QStringLiteral(LAUNCHER_SOURCE_DIR "/Conseils.ini"));
  for (int language : {1, 3}) {
    TTipOfTheDay t(tips, language, 0);
    EXPECT_GE(t.Count(), 10) << language;
    for (int i = 0; i < t.Count(); ++i) EXPECT_FALSE(t.Next().isEmpty()) << language << " " << t.Index();
  }
}

TEST(LauncherLayout, WidthFollowsTheIcons) {
  const TListGeometry g{120, 130, 280, 40}; // two rows of icons fit
  struct TCase {
    int items;
    int screen;
    int width;
  };
  const TCase cases[] = {
      {0, 1920, 540}, {1, 1920, 390}, {4, 1920, 390}, {6, 1920, 400}, {7, 1920, 520}, {7, 450, 450}, {50, 800, 800},
  };
  for (const TCase& c : cases) EXPECT_EQ(WindowWidthFor(c.items, g, c.screen), c.width) << c.items << " on " << c.screen;
}

TEST(LauncherLayout, ResolutionNoticeAndCentring) {
  EXPECT_FALSE(ResolutionNotice({800, 600}).isEmpty());
  EXPECT_FALSE(ResolutionNotice({1024, 600}).isEmpty());
  EXPECT_FALSE(ResolutionNotice({800, 1024}).isEmpty());
  EXPECT_TRUE(ResolutionNotice({801, 601}).isEmpty());
  EXPECT_EQ(CentredPosition({1024, 768}, {390, 300}), QPoint(317, 234));
}

TEST(LauncherLayout, SplashTexts) {
  struct TCase {
    const char* name;
    const char* company;
    const char* logon;
    const char* text;
  };
  for (const TCase& c : {TCase{"Anne Leroy", "Cabinet Leroy", "anne", "Anne Leroy\nCabinet Leroy"},
                         TCase{"", "", "anne", "anne"}, TCase{"", "Cabinet Leroy", "anne", "anne\nCabinet Leroy"},
                         TCase{"", "Cabinet Leroy", "", "Cabinet Leroy"}, TCase{"", "", "", "Mirtolan"}}) {
    EXPECT_EQ(RegisteredUserText(c.name, c.company, c.logon), QString::fromUtf8(c.text)) << c.name << "/" << c.logon;
  }
  EXPECT_TRUE(SplashYearText(QDate(1997, 5, 1)).contains("1986-1998"));
  EXPECT_TRUE(SplashYearText(QDate(2026, 5, 1)).contains("1986-2026"));
  EXPECT_EQ(ReleaseText("7.0", QDateTime(QDate(2026, 3, 9), QTime(10, 0))), QStringLiteral("Release n° 7.0\r\ndu 09/03/2026"));
}

TEST_F(LauncherTest, DebugMailNeedsItsSettingsAndAttachesWhatExists) {
  ini::TIniFile ini(kLauncherIni);
  TDebugMailSettings s = ReadDebugMailSettings(ini);
  EXPECT_EQ(s.Port, 25);
  EXPECT_TRUE(DebugMailProblem(s).contains("\"Adresse\", \"Serveur\", \"Expediteur\""));

  ini.WriteString("DebugMail", "Adresse", "debug@mirtolan.example");
  ini.WriteString("DebugMail", "Serveur", "127.0.0.1");
  ini.WriteString("DebugMail", "Expediteur", "poste@cabinet.example");
  ini.WriteString("DebugMail", "Port", "vingt-cinq");
  s = ReadDebugMailSettings(ini);
  EXPECT_EQ(s.Port, 25); // not a number
  EXPECT_EQ(DebugMailProblem(s), QString());
  s.Address = "debug@mirtolan.example\r\nRCPT TO:<x@y>";
  EXPECT_FALSE(DebugMailProblem(s).isEmpty());
  s = ReadDebugMailSettings(ini);

  Write(QDir(FLauncher).filePath("zelvane.txt"), "journal");
  net::TMailMessage m = BuildDebugMail(s, FLauncher);
  EXPECT_EQ(m.Subject, kDebugMailSubject);
  EXPECT_EQ(m.To, QStringList{"debug@mirtolan.example"});
  ASSERT_EQ(m.Attachments.size(), 1);
  EXPECT_EQ(m.Attachments[0].FileName, QStringLiteral("zelvane.txt"));
  const QString summary = DebugMailSummary(s, m);
  EXPECT_TRUE(summary.contains("debug@mirtolan.example"));
  EXPECT_TRUE(summary.contains("127.0.0.1:25"));
  EXPECT_TRUE(summary.contains("zelvane.txt (7 octets)"));
  // STARTTLS required unless clear text is chosen in the settings; then a warning at each sending.
  EXPECT_EQ(SmtpSettingsOf(s).Security, net::TSmtpSecurity::StartTls);
  EXPECT_FALSE(summary.contains("en clair"));
  ini.WriteString("DebugMail", "Securite", "Aucune");
  s = ReadDebugMailSettings(ini);
  EXPECT_EQ(SmtpSettingsOf(s).Security, net::TSmtpSecurity::None);
  EXPECT_TRUE(DebugMailSummary(s, m).contains(net::ClearTextMailWarning("127.0.0.1")));
}

// With the German library the debug mail's messages are German, and the message before any library
// follows the language of the settings.
TEST_F(LauncherTest, DebugMailTextsFollowTheLanguage) {
  TLauncherTexts german;
  ASSERT_TRUE(german.Load(QStringLiteral(LAUNCHER_SOURCE_DIR "/lang"), 3));
  TDebugMailSettings s;
  EXPECT_TRUE(DebugMailProblem(s, german).startsWith(QStringLiteral("Das Senden der Debug-E-Mail ist nicht eingerichtet: Tragen Sie \"Adresse\"")));
  s.Address = QStringLiteral("debug@mirtolan.example");
  s.Server = QStringLiteral("127.0.0.1");
  s.Sender = QStringLiteral("x y");
  EXPECT_EQ(DebugMailProblem(s, german), QStringLiteral("Ungültige Absenderadresse: x y"));
  s.Sender = QStringLiteral("poste@cabinet.example");
  net::TMailMessage m;
  m.Subject = kDebugMailSubject;
  m.Attachments.append({QStringLiteral("zelvane.txt"), QByteArray("journal")});
  const QString summary = DebugMailSummary(s, m, german);
  EXPECT_TRUE(summary.startsWith(QStringLiteral("Folgende Nachricht wird gesendet:\n\nEmpfänger: debug@mirtolan.example\n"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("Anhänge:\n  zelvane.txt (7 Bytes)\n")));
  EXPECT_TRUE(summary.endsWith(QStringLiteral("\nDiese Nachricht senden?")));
  // French without a library, as before.
  EXPECT_TRUE(DebugMailSummary(s, m).startsWith(QStringLiteral("Le message suivant va être envoyé :\n\nDestinataire : ")));
  EXPECT_TRUE(NoLibraryText(3).startsWith(QStringLiteral("Keine Sprachbibliothek")));
  EXPECT_TRUE(NoLibraryText(1).startsWith(QStringLiteral("Aucune DLL de langues")));
}

TEST_F(LauncherTest, TeachingModuleParameterIsOnePath) {
  struct TCase {
    const char* parameters;
    QStringList arguments; // once split as the start splits them
  };
  const QString folder = QDir::cleanPath(FProgram.filePath("Mes programmes/ZelvEAOW"));
  const TCase cases[] = {
      {"", {}},
      {"/ZELVANE7 -x", {"/ZELVANE7", "-x"}}, // no teaching path: unchanged
      {"../Mes programmes/ZelvEAOW", {folder}}, // any case, relative to the launcher, blanks kept
      {"  \"../Mes programmes/ZelvEAOW\" ", {folder}},
      {"/opt/zelveaow/cours \"un\".zv", {"/opt/zelveaow/cours \"un\".zv"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ui::SplitCommandLine(ShortPathParameter(QString::fromUtf8(c.parameters), FLauncher)), c.arguments) << c.parameters;

  Program(QStringLiteral("eao/Outil"));
  Write(QDir(FConfig.path()).filePath(kLauncherIni),
        "[General]\nNbApplis=1\n[1]\npath=../eao/Outil\nParametres=../Mes programmes/ZELVEAOW\n");
  const auto list = LoadApplications(ini::TIniFile(kLauncherIni), FLauncher);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(MakeStartPlan(list[0]).Arguments, QStringList{QDir::cleanPath(FProgram.filePath("Mes programmes/ZELVEAOW"))});
}

TEST(LauncherSupport, AddressesThatCanBeOpened) {
  struct TCase {
    QUrl (*read)(const QString&);
    const char* setting;
    const char* address; // empty: not usable
  };
  const TCase cases[] = {
      {ContactAddress, "assistance@mirtolan.fr", "mailto:assistance@mirtolan.fr"},
      {ContactAddress, "", ""},
      {ContactAddress, "pas une adresse", ""},
      {ContactAddress, "a@b.fr?cc=autre@c.fr", ""},
      {ContactAddress, "a@b.fr\r\nBcc: x@y.fr", ""},
      {WebSiteAddress, "https://www.mirtolan.fr/", "https://www.mirtolan.fr/"},
      {WebSiteAddress, "http://mirtolan.fr/support", "http://mirtolan.fr/support"},
      {WebSiteAddress, "", ""},
      {WebSiteAddress, "www.mirtolan.fr", ""},
      {WebSiteAddress, "file:///etc/passwd", ""},
      {WebSiteAddress, "javascript:alert(1)", ""},
      {WebSiteAddress, "https://", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.read(QString::fromUtf8(c.setting)).toString(), QString::fromUtf8(c.address)) << c.setting;
}
