/*
 * Tests the static helpers of TTrevixMode. They read and write the choice cells of the sheet
 * "Choix et menus", hide the rows of "Présentation" whose mark is 0, and read the Korva internet
 * login from ini files. They also start the vendor's selector and export programs from a
 * configured folder, and map a loaded country name to a language and a format. The settings folder
 * is pointed at a temporary folder, so the ini files written here stay in the test.
 */
#include "main/imports/TrevixMode.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/Secrets.h"
#include "platform/sheet/api/Book.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using imports::TTrevixMode;

namespace {

class TrevixModeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The environment variable sends every TIniFile of the test into the temporary folder.
    qputenv("ZELVANE_CONFIG_DIR", FDir.filePath("config").toLocal8Bit());
    FBook.SetSheetName(1, "Choix et menus");
    FBook.InsertSheets(2, 1);
    FBook.SetSheetName(2, "Présentation");
    // The choice cells are (sheet, row, column, value): country 2 at row 1, language 3 at row 2,
    // and a 1 at row 14 that reads as Passif. Row 13, left empty, reads as ZeroRows false.
    FBook.SetNumber(1, 1, 2, 2);
    FBook.SetNumber(1, 2, 2, 3);
    FBook.SetNumber(1, 14, 4, 1);
    const double marks[] = {1, 0, 2, 0};
    // Presentation marks in column 12 of rows 5 to 8 are 1, 0, 2, 0, so rows 6 and 8 are the ones
    // at zero.
    for (int i = 0; i < 4; ++i) FBook.SetNumber(2, 5 + i, 12, marks[i]);
    FBook.SetNumber(2, 4, 12, 0); // above row 5: never masked
  }
  QTemporaryDir FDir;
  sheet::TBook FBook;
};

TEST_F(TrevixModeTest, ChoicesReadWriteAndOnlyChangesAskARecalculation) {
  const imports::TTrevixParams p = TTrevixMode::ReadParams(FBook);
  EXPECT_EQ(p.Country, 2);
  EXPECT_EQ(p.Language, 3);
  EXPECT_FALSE(p.ZeroRows);
  EXPECT_TRUE(p.Passif);
  // Writing back unchanged parameters returns false, meaning no recalculation is asked.
  EXPECT_FALSE(TTrevixMode::ApplyParams(FBook, p));
  EXPECT_FALSE(TTrevixMode::SetVendorLanguage(FBook, 3)); // already set
  imports::TTrevixParams q = p;
  q.Country = 6;
  q.ZeroRows = true;
  EXPECT_TRUE(TTrevixMode::ApplyParams(FBook, q));
  EXPECT_EQ(FBook.Number(1, 1, 2), 6);
  // ZeroRows true is written as 1 in row 13 column 4. Countries() is indexed by Country - 1, so 6
  // reads entry 5.
  EXPECT_EQ(FBook.Number(1, 13, 4), 1);
  EXPECT_EQ(TTrevixMode::Countries().value(q.Country - 1), "Italie");
}

TEST_F(TrevixModeTest, PresentationRowsAtZeroHideAndShowAgain) {
  TTrevixMode::HidePresentationRows(FBook);
  FBook.SetSheet(2);
  // Row 4 holds 0 but lies above row 5, so it stays shown.
  EXPECT_FALSE(FBook.RowHidden(4));
  EXPECT_FALSE(FBook.RowHidden(5));
  EXPECT_TRUE(FBook.RowHidden(6));
  EXPECT_TRUE(FBook.RowHidden(8));
  TTrevixMode::ShowPresentationRows(FBook);
  EXPECT_FALSE(FBook.RowHidden(6));
}

TEST_F(TrevixModeTest, InternetLoginAsksOnlyForWhatIsMissing) {
  int asked = 0;
  auto ask = [&](QString& user, QString& password) {
    ++asked;
    user = "moi";
    password = "secret";
    return true;
  };
  // Without "remote" in korva32.ini the login is not remote and the callback is never called.
  EXPECT_FALSE(TTrevixMode::ReadKorvaInternetLogin(ask).Remote); // not remote: nothing asked
  ini::TIniFile("korva32.ini").WriteInteger("api", "remote", 1);
  const imports::TKorvaLogin first = TTrevixMode::ReadKorvaInternetLogin(ask);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(first.Password, "secret");
  // The password typed is not written to the Korva section of zelvane7.ini.
  EXPECT_FALSE(ini::TIniFile("zelvane7.ini").ValueExists("Korva", "password")); // never beside the settings
  EXPECT_EQ(TTrevixMode::ReadKorvaInternetLogin(ask).User, "moi");
  // The second read gets the user back without calling the callback again.
  EXPECT_EQ(asked, 1);
}

TEST_F(TrevixModeTest, VendorProgramsRunWithArgumentListsOrTheMissingOneIsNamed) {
  QStringList runs;
  auto run = [&](const TTrevixMode::TLaunch& l) {
    runs << l.Program.section('/', -1) + "|" + l.Arguments.join("|") + "|" + (l.Folder.isEmpty() ? "" : "dir");
    return 0;
  };
  // With no Programmes folder set, the message names that setting.
  EXPECT_TRUE(TTrevixMode::LaunchVendorExport(true, run).contains("« Programmes »"));
  const QString folder = FDir.filePath("korva");
  QDir().mkpath(folder);
  ini::TIniFile settings("zelvane7.ini");
  settings.WriteString("trevix", "Programmes", folder);
  // The folder now exists but holds neither program, so the message names the one not found.
  EXPECT_TRUE(TTrevixMode::LaunchVendorExport(true, run).startsWith("Programme introuvable : "));
  for (const char* name : {"trevselect", "trev"}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
  }
  EXPECT_EQ(TTrevixMode::LaunchVendorExport(true, run), "");
  // With true, only trevselect runs, with no arguments and in its folder. "select" is not 1, so
  // the export program does not run.
  EXPECT_EQ(runs, QStringList{"trevselect||dir"}); // "select" is not 1: no export
  settings.WriteInteger("trevix", "select", 1);
  settings.WriteString("trevix", "entreprise", "A \"B\"; rm -rf");
  settings.WriteString("trevix", "devise", "EUR");
  settings.WriteString("trevix", "N", "2023");
  runs.clear();
  EXPECT_EQ(TTrevixMode::LaunchVendorExport(false, run), "");
  // With false and select set to 1, only trev runs, with six arguments in order: entreprise,
  // devise, an empty one, N and two empty ones. The company name arrives as one argument with its
  // quotes and semicolon unchanged.
  EXPECT_EQ(runs, QStringList{"trev|A \"B\"; rm -rf|EUR||2023|||dir"});
}

} // namespace

// The language and the country format a vendor-database load gives the view, by the country chosen.
TEST(TrevixModeCountry, ViewOfTheLoadedCountry) {
  const struct {
    const char* Country;
    int Language, Format;
  } cases[] = {{"France", 1, 1}, {"Belgique", 2, 2}, {"Grande-Bretagne", 3, 3}, {"Grande Bretagne", 3, 3},
               {"Luxembourg", 0, 0}, {"Irelande", 0, 0}, {"", 0, 0}};
  for (const auto& c : cases) {
    // Known names give a language and a format. The unhyphenated "Grande Bretagne" matches too,
    // while unknown or empty names give 0 for both.
    const TTrevixMode::TCountryView v = TTrevixMode::ViewOfLoadedCountry(QString::fromUtf8(c.Country));
    EXPECT_EQ(v.Language, c.Language) << c.Country;
    EXPECT_EQ(v.Country, c.Format) << c.Country;
    if (c.Language > 0) {
      // A value v above 0 indexes Languages() and Countries() at v - 1.
      EXPECT_EQ(TTrevixMode::Languages()[c.Language - 1], c.Language == 1 ? "Français" : c.Language == 2 ? "Belge" : "Anglais");
      EXPECT_EQ(TTrevixMode::Countries()[c.Format - 1], c.Format == 1 ? "France" : c.Format == 2 ? "Belgique" : "Royaume Uni");
    }
  }
}
