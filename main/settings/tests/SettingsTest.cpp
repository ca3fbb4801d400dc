/*
 * Tests system-information parsing, user preferences, warning defaults and administrator settings,
 * each backed by INI files that the fixture places in a temporary ZELVANE_CONFIG_DIR. Write puts
 * raw text into a named INI there, so tests can feed unreadable, out-of-range or conflicting
 * values. The tests then read those values back through the settings types to check defaults,
 * bounds and round trips.
 */
#include "main/settings/AdminSettings.h"
#include "main/settings/Preferences.h"
#include "main/settings/SystemInfo.h"

#include "platform/ini/IniFile.h"
#include "shared/LanguageLibrary.h"
#include "shared/LanguageSetting.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::settings;
using zelvane::ini::TIniFile;

namespace {

// Keeps only letters, digits and %, so the memory texts compare without whatever blanks or
// separators the formatting inserted.
QString Digits(QString s) { return s.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z%]"))); }

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
  }
  void Write(const QString& file, const QByteArray& text) {
    QFile f(FConfig.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir FConfig;
};

TEST(SystemInfoTest, FiguresFromProcTexts) {
  const QString cpu = QStringLiteral("processor\t: 0\nvendor_id\t: GenuineIntelXYZ\ncpu family\t: 6\n"
                                     "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\ncpu MHz\t\t: 1799.6\n");
  // The vendor is cut to ten characters, so GenuineIntelXYZ gives GenuineInt, and the MHz value is
  // rounded, so 1799.6 gives 1800.
  EXPECT_EQ(ProcessorText(cpu), QStringLiteral("GenuineInt Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz 1800 Mhz"));
  EXPECT_EQ(ProcessorText(QString()), QStringLiteral("  0 Mhz")); // no /proc: no crash
  TSystemInfo info;
  // 16384000 kB / 1024 = 16000 Mo total. Free memory comes from MemAvailable, where 4096000 kB
  // gives 4000 Mo, and the load is 100 - 4000*100/16000 = 75%.
  MemoryTexts(QStringLiteral("MemTotal:       16384000 kB\nMemFree:  100 kB\nMemAvailable:    4096000 kB\n"), info);
  EXPECT_EQ(Digits(info.TotalMemory), QStringLiteral("16000Mo"));
  EXPECT_EQ(Digits(info.FreeMemory), QStringLiteral("4000Mo"));
  EXPECT_EQ(info.MemoryLoad, QStringLiteral("75%"));
  // Empty input gives a 0% load.
  MemoryTexts(QString(), info);
  EXPECT_EQ(info.MemoryLoad, QStringLiteral("0%"));
  // Depths other than 8, 16, 24 and 32 yield an empty line.
  const std::pair<int, const char*> depths[] = {{8, "256 couleurs (8 bits)"}, {16, "couleurs (16 bits)"},
                                                {24, "couleurs vraies (24 bits)"}, {32, "couleurs vraies (32 bits)"}, {15, ""}};
  for (const auto& [depth, text] : depths) EXPECT_EQ(ColourDepthLine(depth), QString::fromUtf8(text)) << depth;
  // Reads the real machine, so only the volume is checked.
  const TSystemInfo here = ReadSystemInfo(QStringLiteral("/"));
  EXPECT_EQ(here.Volume, QStringLiteral("/"));
}

TEST_F(SettingsTest, PreferencesReadTheirDefaultsAndSurviveARestart) {
  TPreferences p = TPreferences::Read();
  EXPECT_TRUE(p.IdentiteOnLoad && p.StartupDialog && p.StartupLangueDossier);
  EXPECT_EQ(p.LineWidth, 3);
  EXPECT_EQ(p.Language, 1);
  // Unreadable values and values out of range take the defaults or the bounds.
  Write("zelvane7.ini", "[Affichage]\nEpaisseurLignesGraphiques=abc\n[Preferences]\ncbDevisesIn_Tag=-4\n");
  // langue=7 is out of range, so Language stays 1; cbDevisesIn_Tag=-4 is likewise held to 0.
  Write("zelvanelauncher6.ini", "[general]\nlangue=7\n");
  p = TPreferences::Read();
  EXPECT_EQ(p.LineWidth, 3);
  EXPECT_EQ(p.CurrencyIn, 0);
  EXPECT_EQ(p.Language, 1);
  // The dossier's line width wins when it is a number; an empty one leaves the INI's.
  EXPECT_EQ(TPreferences::Read(QStringLiteral("5")).LineWidth, 5);
  EXPECT_EQ(TPreferences::Read(QStringLiteral("")).LineWidth, 3);
  p.StartupDialog = false;
  p.LineWidth = 2;
  p.Language = 3;
  ASSERT_TRUE(p.Write());
  // IdentiteOnLoad and the currencies are written by their own calls, separately from Write.
  ASSERT_TRUE(TPreferences::WriteIdentiteOnLoad(false));
  ASSERT_TRUE(TPreferences::WriteCurrencies(2, 1));
  const TPreferences again = TPreferences::Read();
  EXPECT_FALSE(again.StartupDialog);
  EXPECT_FALSE(again.IdentiteOnLoad);
  EXPECT_EQ(again.LineWidth, 2);
  EXPECT_EQ(again.Language, 3);
  EXPECT_EQ(again.CurrencyIn, 2);
  EXPECT_EQ(again.CurrencyOut, 1);
  EXPECT_EQ(TIniFile("zelvanelauncher7.ini").ReadString("General", "Langue", ""), QStringLiteral("3")); // where the launcher reads it
}

TEST_F(SettingsTest, PreferencesOfferTheLanguageTheProgramStartsIn) {
  struct TCase {
    const char* Name;
    QByteArray Launcher6, Launcher7;
    int Language;
  } cases[] = {
      {"German in the launcher's own file only", {}, "[General]\nLangue=3\n", 3},
      {"the older file first", "[general]\nlangue=1\n", "[General]\nLangue=3\n", 1},
      {"German in the older file", "[general]\nlangue=3\n", {}, 3},
      {"nothing stored", {}, {}, 1},
  };
  for (const TCase& c : cases) {
    // Both launcher files are removed for each case, so a previous case's Write cannot leak in.
    QFile::remove(FConfig.filePath("zelvanelauncher6.ini"));
    QFile::remove(FConfig.filePath("zelvanelauncher7.ini"));
    if (!c.Launcher6.isEmpty()) Write("zelvanelauncher6.ini", c.Launcher6);
    if (!c.Launcher7.isEmpty()) Write("zelvanelauncher7.ini", c.Launcher7);
    const TPreferences p = TPreferences::Read();
    // When both launcher files hold a language, zelvanelauncher6.ini wins; when neither does, the
    // result is 1.
    EXPECT_EQ(p.Language, c.Language) << c.Name;
    // OK with the language left as shown keeps the program's language at the next start.
    ASSERT_TRUE(p.Write());
    EXPECT_EQ(zelvane::shared::ReadLanguageSetting(1), c.Language) << c.Name;
  }
}

TEST_F(SettingsTest, WarningDefaultIsCheckedOnlyForTheStoredMode) {
  EXPECT_EQ(WarningDefaultChecked(1), std::nullopt); // nothing stored: the box keeps its state
  ASSERT_TRUE(WriteWarningDefault(0));
  const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, false}};
  // Once mode 0 is stored, only mode 0 reads as checked.
  for (const auto& [mode, checked] : cases) EXPECT_EQ(WarningDefaultChecked(mode), std::optional<bool>(checked)) << mode;
  // Buttons 0 to 2 map to modes and back unchanged, and an unknown mode 7 falls to button 2.
  for (int button = 0; button < 3; ++button) EXPECT_EQ(ButtonOfWarningMode(WarningModeOfButton(button)), button);
  EXPECT_EQ(ButtonOfWarningMode(7), 2);
}

TEST_F(SettingsTest, AdministratorSettingsHeldToTheirBounds) {
  TAdminSettings s = TAdminSettings::Read();
  EXPECT_EQ(s.ValMinColLib, 1500);
  EXPECT_EQ(s.CalcIter, 5);
  EXPECT_TRUE(s.Historique);
  // NbAnnee=42 is clamped to 10, calcIter=x falls back to 5, AjustColManuel=-999 is clamped to
  // -150, TabX=-3 to 0 and EpaissBt=99 to 30.
  Write("zelvane7.ini", "[Administrateur]\nNbAnnee=42\ncalcIter=x\nAjustColManuel=-999\nCalcAdmin=1\n[Affichage]\nTabX=-3\nEpaissBt=99\n");
  s = TAdminSettings::Read();
  EXPECT_EQ(s.NbAnnee, 10);
  EXPECT_EQ(s.CalcIter, 5);
  EXPECT_EQ(s.AjustColManuel, -150);
  EXPECT_TRUE(s.CalcAdmin);
  const TAdminSettings fit = TAdminSettings::ReadColumnFitting(); // the fit's two keys, as Read gives them
  EXPECT_EQ(std::pair(fit.AjustColManuel, fit.ValMinColLib), std::pair(s.AjustColManuel, s.ValMinColLib));
  EXPECT_EQ(s.TabX, 0);
  EXPECT_EQ(s.EpaissBt, 30);
  s.CalcAdmin = false;
  s.NbAnnee = 5;
  ASSERT_TRUE(s.Write());
  const TIniFile ini("zelvane7.ini");
  QFile file(FConfig.filePath("zelvane7.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lower-cased so the count catches the key in any spelling.
  const QByteArray text = file.readAll().toLower();
  EXPECT_EQ(text.count("calcadmin="), 1) << text.toStdString(); // written over the key read as "CalcAdmin"
  EXPECT_TRUE(text.contains("calcadmin=0"));
  EXPECT_FALSE(TAdminSettings::Read().CalcAdmin);
  EXPECT_EQ(TAdminSettings::Read().NbAnnee, 5);
  // Blanks, dots and the narrow no-break space are all accepted as thousands separators.
  const std::pair<const char*, int> twips[] = {{"1500", 1500}, {"1 500", 1500}, {"1.500", 1500}, {"2\u202F000", 2000}};
  for (const auto& [typed, value] : twips) {
    int v = 0;
    EXPECT_TRUE(ParseTwips(QString::fromUtf8(typed), v)) << typed;
    EXPECT_EQ(v, value) << typed;
  }
  // A failed parse leaves v unchanged.
  int v = 7;
  EXPECT_FALSE(ParseTwips(QStringLiteral("abc"), v));
  EXPECT_EQ(v, 7);
}

} // namespace
