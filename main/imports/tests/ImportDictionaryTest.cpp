/*
 * Checks the import dictionary and its words, the reading of a vendor export text into it, and the
 * dates and year preselection that ReadFileInfos and PreselectYears derive from it. Values holding
 * several years are words joined by kWordMark, so the tests build their expectations with M. In
 * the preselection arrays, item 2 stands for the first offered date, item 3 for the second, and so
 * on, with 0 for a column that gets no year.
 */
#include "main/imports/FileInfos.h"
#include "main/imports/ImportDictionary.h"
#include "main/imports/ImportError.h"
#include "main/imports/VendorExport.h"

#include <gtest/gtest.h>

using namespace zelvane::imports;

namespace {
// The word separator as a one-character string.
const QString M(kWordMark);
}

TEST(ImportDictionary, FirstValueWinsAndWordsKeepTheirPlace) {
  TImportDictionary d;
  // Add reports whether the key was new; a second value for the same key is refused and the first
  // one is kept.
  EXPECT_TRUE(d.Add(QStringLiteral("AA"), M + QStringLiteral("1")));
  EXPECT_FALSE(d.Add(QStringLiteral("AA"), M + QStringLiteral("2")));
  EXPECT_EQ(d.Value(QStringLiteral("AA")), M + QStringLiteral("1"));
  d.Add(QStringLiteral("Z"), QString(4, kWordMark));
  EXPECT_EQ(ImportWords(GetImportValue(d, QStringLiteral("Z"))).size(), 10);
  // Words count from 1, and a leading mark adds no empty first word: in "·a··c", "a" is word 1,
  // the empty word 2 and "c" word 3.
  EXPECT_EQ(ImportWord(M + QStringLiteral("a") + M + M + QStringLiteral("c"), 3), QStringLiteral("c"));
  EXPECT_EQ(ImportWord(QStringLiteral("a") + M + QStringLiteral("b"), 2), QStringLiteral("b"));
  // A lone mark gives an empty first word.
  EXPECT_TRUE(ImportWord(M, 1).isEmpty());
}

TEST(VendorExport, ReadsIdentityAndAccounts) {
  // Quoted and bare fields, quoted commas, a doubled quote, empty and missing fields, a key alone,
  // and a repeated key whose later line is ignored.
  const QByteArray file = "\"NOM\",\"SOCIETE GENERALE DES EAUX\"\r\n"
                          "\"ADRESSE\",\"12, rue de l'Été\"\r\n"
                          "\"VIDE\",\"\"\r\n"
                          "\"DATECLOT\",\"31/12/2023\",\"0000\",\"30/06/2022\"\r\n"
                          "\"MOIS\",\"12\",\"\",\"18\"\r\n"
                          "\"AA\",\"100\",\"\",\"300\"\r\n"
                          "AB,1,2,3\r\n"
                          "\"AC\",\"1 000,5\",\"x\"\r\n"
                          "\"AD\",\"a\"\"b\",  \"c\",\r\n"
                          "\"AE\"\r\n"
                          "\"AA\",\"9\",\"9\",\"9\"\r\n";
  TImportDictionary d;
  ReadVendorExportText(file, d);
  // EUR is added by the reader, since the file never names it.
  EXPECT_EQ(d.Value(QStringLiteral("EUR")), QStringLiteral(" "));
  EXPECT_EQ(d.Value(QStringLiteral("Div1010")), QStringLiteral("SOCIETE GENERALE DES EAUX"));
  EXPECT_EQ(d.Value(QStringLiteral("-12")), QStringLiteral("12, rue de l'Été")); // quoted comma stays
  EXPECT_EQ(d.Value(QStringLiteral("VIDE")), QString());                    // before AA: empty stays empty
  // MOIS keeps an empty year empty, while an account such as AA turns it into "0".
  EXPECT_EQ(d.Value(QStringLiteral("NMOIS")), QStringLiteral("12") + M + M + QStringLiteral("18"));
  EXPECT_EQ(d.Value(QStringLiteral("AA")), QStringLiteral("100") + M + QStringLiteral("0") + M + QStringLiteral("300"));
  EXPECT_EQ(d.Value(QStringLiteral("AB")), QStringLiteral("1") + M + QStringLiteral("2") + M + QStringLiteral("3"));
  EXPECT_EQ(d.Value(QStringLiteral("AC")), QStringLiteral("1 000,5") + M + QStringLiteral("x"));
  // The doubled quote becomes one, the blanks before the quoted "c" are dropped, and the trailing
  // empty field becomes "0".
  EXPECT_EQ(d.Value(QStringLiteral("AD")), QStringLiteral("a\"b") + M + QStringLiteral("c") + M + QStringLiteral("0"));
  EXPECT_TRUE(d.Contains(QStringLiteral("AE")));
  EXPECT_TRUE(d.Value(QStringLiteral("AE")).isEmpty());

  // Windows-1252 bytes read as such.
  ReadVendorExportText("\"NOM\",\"CAF\xC9\"\n", d);
  // Read into the same dictionary, the second file's name is the one found.
  EXPECT_EQ(d.Value(QStringLiteral("Div1010")), QStringLiteral("CAFÉ"));
  // An unreadable file path throws EImportError rather than leaving the dictionary partly filled.
  EXPECT_THROW(ReadVendorExport(QStringLiteral("/nonexistent/x.txt"), d), EImportError);
}

// Dates keep their word numbers; preselection by full date, most recent in column 3.
TEST(FileInfos, DatesAndPreselection) {
  // Items gives the item for each of the five columns; Words gives each offered date's word
  // number, in offered order.
  struct TCase {
    const char* Name;
    QString Dates;
    std::array<int, 5> Items;
    QList<int> Words; // word of each offered date, item 2 first
  } cases[] = {
      {"three", M + "31/12/2021" + M + "31/12/2022" + M + "31/12/2023", {4, 3, 2, -1, -1}, {3, 2, 1}},
      {"one", M + "31/12/2023", {0, 0, 2, -1, -1}, {1}},
      {"none", QString(), {0, 0, 0, -1, -1}, {}},
      {"0000 left out, words kept", "31/12/2023" + M + "0000" + M + "31/12/2021", {0, 2, 3, -1, -1}, {3, 1}},
      {"two closings in one year", M + "31/03/2023" + M + "31/12/2023" + M + "31/12/2022", {2, 4, 3, -1, -1}, {3, 2, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImportDictionary d;
    d.Add(QStringLiteral("Div1010"), QStringLiteral("ALPHA BETA gamma"));
    if (!c.Dates.isEmpty()) d.Add(QStringLiteral("DATECLOT"), c.Dates);
    const TFileInfos infos = ReadFileInfos(d);
    QList<int> words;
    for (const TOfferedDate& o : infos.Dates) words << o.Word;
    EXPECT_EQ(words, c.Words);
    EXPECT_EQ(PreselectYears(infos), c.Items);
    // Div1020 is built from the initial of each word of the name, case kept, each followed by a
    // period.
    EXPECT_EQ(d.Value(QStringLiteral("Div1020")), QStringLiteral("A.B.g."));
  }
  TImportDictionary one;
  one.Add(QStringLiteral("Div1010"), QStringLiteral("ALPHA"));
  // A one-word name gives no Div1020 and becomes the short name as it is; with no DATECLOT, no
  // column gets a year.
  EXPECT_EQ(PreselectYears(ReadFileInfos(one)), (std::array<int, 5>{0, 0, 0, -1, -1})); // never "<Effacer>"
  EXPECT_EQ(ReadFileInfos(one).NomCourt, QStringLiteral("ALPHA"));
  EXPECT_FALSE(one.Contains(QStringLiteral("Div1020")));
}

// A dossier with dated columns: each year goes to the column it fits, the others are left alone.
TEST(FileInfos, PreselectionFollowsTheDossiersColumns) {
  // A null date stands for an undated column.
  const QDate none;
  // The closing of 31 December of the given year.
  auto d = [](int year) { return QDate(year, 12, 31); };
  struct TCase {
    const char* Name;
    QString Dates;
    TColumnDates Dossier;
    std::array<int, 5> Items;
  } cases[] = {
      {"next year beside the first column", M + "31/12/2024", {d(2023), none, none}, {0, 2, 0, -1, -1}},
      {"the same year again", M + "31/12/2023", {d(2022), d(2023), d(2024)}, {0, 2, 0, -1, -1}},
      {"three years, last column dated", M + "31/12/2021" + M + "31/12/2022" + M + "31/12/2023", {none, none, d(2023)}, {4, 3, 2, -1, -1}},
      {"three years, first column dated", M + "31/12/2021" + M + "31/12/2022" + M + "31/12/2023", {d(2023), none, none}, {2, 0, 0, -1, -1}},
      {"a year no column holds", M + "31/12/2024", {d(2019), d(2020), d(2021)}, {0, 0, 0, -1, -1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImportDictionary dictionary;
    dictionary.Add(QStringLiteral("Div1010"), QStringLiteral("ALPHA"));
    dictionary.Add(QStringLiteral("DATECLOT"), c.Dates);
    // Each offered year goes to the column it follows or matches: a 2024 beside a column dated
    // 2023 goes to the next column, and a year that no free or matching column fits is not
    // preselected.
    EXPECT_EQ(PreselectYears(ReadFileInfos(dictionary), c.Dossier), c.Items);
  }
}
