// The editions of the tax forms: the shipped table, its reader, and the edition of a return from
// its version field or its closing date.
#include "main/imports/AccountFileReaders.h"
#include "main/imports/ImportError.h"
#include "main/imports/ReturnEditions.h"
#include "main/imports/TdfcParser.h"
#include "main/imports/tests/EdiWriter.h"

#include <gtest/gtest.h>

namespace zelvane::imports {

TEST(ReturnEditions, ShippedTableKnowsTheOlderBoxesAndRefusesTheUnconfirmedOnes) {
  // HistoryKey gives the key the history stores for a box under an edition, and an empty string
  // when that edition's box is refused. Here 2055-CY passes through 2019 and 2024, but is refused
  // from 2025, and still in 2031, while 2052-FL, 2050-AA and 2033A-FA pass unchanged in 2025.
  const TReturnEditions& t = TReturnEditions::Shipped();
  EXPECT_GE(t.Newest(), 2025);
  struct {
    int Edition;
    const char* Key;
    const char* Expected;
  } cases[] = {
      {2019, "2055-CY", "2055-CY"}, {2024, "2055-CY", "2055-CY"}, {2024, "2057-VA", "2057-VA"}, {2015, "2054-CZ", "2054-CZ"},
      {2025, "2055-CY", ""},        {2025, "2054-CZ", ""},        {2025, "2056-TA", ""},        {2025, "2057-VA", ""},
      {2031, "2055-CY", ""},        {2025, "2052-FL", "2052-FL"}, {2025, "2050-AA", "2050-AA"}, {2025, "2033A-FA", "2033A-FA"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t.HistoryKey(c.Edition, QLatin1String(c.Key)), QLatin1String(c.Expected)) << c.Edition << ' ' << c.Key;
  bool fl = false;
  // The table also lists totals with their parts; 2052-FL must be made of exactly 2052-FJ and
  // 2052-FK, in that order.
  for (const TTotalParts& p : t.Parts()) fl = fl || (p.Total == QLatin1String("2052-FL") && p.Parts == QStringList{"2052-FJ", "2052-FK"});
  EXPECT_TRUE(fl);
}

TEST(ReturnEditions, MovedAndRefusedBoxesOfATable) {
  // A table lists ascending "edition" years, with "#" lines skipped. Under 2030, "moved" renames
  // an old key to a new one and "refuse" lists keys that are dropped.
  const TReturnEditions t = TReturnEditions::Parse(QStringLiteral("edition 2019\n# comment\nedition 2030\nmoved 2055-ZZ 2055-CY\nrefuse 2050-AA 2051-DA\n"));
  EXPECT_EQ(t.HistoryKey(2030, QStringLiteral("2055-ZZ")), QStringLiteral("2055-CY"));
  // Under 2029, the rules of edition 2019 apply, and they hold no move, so the key comes back
  // unchanged.
  EXPECT_EQ(t.HistoryKey(2029, QStringLiteral("2055-ZZ")), QStringLiteral("2055-ZZ"));
  EXPECT_EQ(t.HistoryKey(2030, QStringLiteral("2051-DA")), QString());
  // Only the keys a "refuse" line names are dropped: 2051-DB, a neighbour of 2051-DA, is kept.
  EXPECT_EQ(t.HistoryKey(2030, QStringLiteral("2051-DB")), QStringLiteral("2051-DB"));
}

TEST(ReturnEditions, BadTablesAreRefusedNamingTheLine) {
  struct {
    const char* Text;
    const char* Line;
  } cases[] = {
      {"unknown 2054\n", "ligne 1"},                        // outside an edition
      {"edition 2025\nedition 2019\n", "ligne 2"},          // years must grow
      {"edition 2019\nmoved 2055-AA\n", "ligne 2"},         // one key for two
      {"edition 2019\n\nrefuse 2055\n", "ligne 3"},         // no box
      {"parts 2052-FL 2052-FJ\n", "ligne 1"},               // a total needs parts
      {"edition deux\n", "ligne 1"},
      {"\n", "aucune édition"},
  };
  for (const auto& c : cases) {
    try {
      TReturnEditions::Parse(QString::fromUtf8(c.Text));
      // Reached only if Parse accepted the bad table.
      ADD_FAILURE() << c.Text;
    } catch (const EImportError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Line))) << e.Message().toStdString();
    }
  }
}

// A non-zero version field decides the edition; otherwise the closing date does. 31/12/2025 gives
// 2025 but 30/12/2025 gives 2024, and version 2024 beats a 31/12/2025 closing. From is the French
// name of the source used.
TEST(ReturnEditions, EditionOfAReturn) {
  struct {
    const char* Closing;
    int Version;
    int Edition;
    const char* From;
  } cases[] = {
      {"31/12/2025", 0, 2025, "date de clôture"}, {"30/06/2026", 0, 2025, "date de clôture"},
      {"30/12/2025", 0, 2024, "date de clôture"}, {"31/12/2024", 0, 2024, "date de clôture"},
      {"31/03/2020", 0, 2019, "date de clôture"}, {"30/06/2025", 2025, 2025, "champ de version"},
      {"31/12/2025", 2024, 2024, "champ de version"},
  };
  for (const auto& c : cases) {
    TDFC_Liasse l;
    l.DateCloture = QLatin1String(c.Closing);
    l.FormEdition = c.Version;
    const TReturnEdition e = TReturnEditions::Shipped().EditionOf(l);
    EXPECT_EQ(e.Year, c.Edition) << c.Closing;
    EXPECT_EQ(e.From, QString::fromUtf8(c.From)) << c.Closing;
  }
  // A return with neither a closing date nor a version falls back to the newest edition of the
  // table.
  EXPECT_EQ(TReturnEditions::Shipped().EditionOf(TDFC_Liasse{}).Year, TReturnEditions::Shipped().Newest());
}

// The version field the forms carry is read from the interchange; a field that is no year is none.
TEST(ReturnEditions, VersionFieldOfTheInterchange) {
  struct {
    const char* Field;
    int Edition;
  } cases[] = {{"2025", 2025}, {"", 0}, {"0000000001", 0}, {"1999", 0}, {"20A5", 0}};
  for (const auto& c : cases) {
    testing::TEdiReturn r;
    r.Edition = QLatin1String(c.Field);
    r.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("10")}};
    TEdiInterchange interchange;
    interchange.LoadData(testing::TEdiWriter().Interchange({r}), QStringLiteral("t.edi"));
    TTDFC_Parseur parser(QString(), false);
    interchange.ParseMessage(0, parser);
    EXPECT_EQ(parser.Liasse().FormEdition, c.Edition) << c.Field;
    EXPECT_EQ(parser.GetValue(QStringLiteral("2050-AA")), QStringLiteral("10"));
  }
}

// One box code, two editions: placed by the return's edition only; a total the history computes is
// held back for its check, the France/export split of a total kept alone is named once.
TEST(ReturnEditions, StoreReturnPlacesBoxesByTheReturnsEdition) {
  // Each pair maps a box to the key it is stored under; FL and 0P are given no key here.
  const QList<std::pair<QString, QString>> mapping = {
      {"FC", "2052-FC"}, {"FF", "2052-FF"}, {"FI", "2052-FI"}, {"FL", ""}, {"CY", "2055-CY"}, {"0P", ""}};
  for (const char* closing : {"20241231", "20251231"}) {
    testing::TEdiReturn r;
    r.Closing = QLatin1String(closing);
    r.Name = QStringLiteral("SAS LES TROIS MOULINS");
    // FJ + FK make 900 against the 1000 FL carries, which gives the gap of 100 warned below. CY
    // and 0P of form 2055 both hold 777.
    r.Amounts = {{"2052", "FC", "600"}, {"2052", "FF", "300"}, {"2052", "FI", "100"}, {"2052", "FL", "1000"},
                 {"2052", "FJ", "700"}, {"2052", "FK", "200"}, {"2055", "CY", "777"}, {"2055", "0P", "777"}};
    TEdiInterchange interchange;
    interchange.LoadData(testing::TEdiWriter().Interchange({r}), QStringLiteral("t.edi"));
    TTDFC_Parseur parser(QString(), false);
    interchange.ParseMessage(0, parser);
    TImportDictionary d;
    TReturnStore store;
    const QStringList warnings = StoreReturn(parser, mapping, d, store);
    const bool newer = QLatin1String(closing) == QLatin1String("20251231");
    // The return carries no version field, so its edition follows the closing: 2024 for the 2024
    // closing, 2025 for the 2025 one.
    EXPECT_EQ(store.Edition, newer ? 2025 : 2024);
    // 2055-CY is refused under edition 2025, so CY is stored only from the 2024 return.
    EXPECT_EQ(GetImportValue(d, QStringLiteral("CY")).isEmpty(), newer) << closing;
    // A stored amount reads as kWordMark, a space, then the amount.
    EXPECT_EQ(GetImportValue(d, QStringLiteral("FC")), QString(kWordMark) + QStringLiteral(" 600"));
    EXPECT_EQ(store.Totals.value(QStringLiteral("2052-FL")), QStringLiteral("1000"));
    // When edition 2025 refuses form 2055, its unmapped 0P is not held as a total, and the whole
    // form is recorded in Refused instead.
    EXPECT_EQ(store.Totals.contains(QStringLiteral("2055-0P")), !newer);
    EXPECT_EQ(store.Refused.contains(QStringLiteral("2055")), newer);
    const QString all = warnings.join(u'\n');
    EXPECT_EQ(all.contains(QStringLiteral("Case 2055-CY (montant 777) : son sens dans l'édition 2025 des formulaires n'est pas connu ; non reprise")), newer)
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Cases 2052-FJ (montant 700), 2052-FK (montant 200), chiffre d'affaires net France / export : "
                                            "l'historique n'en garde que le total 2052-FL")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Total 2052-FL : le fichier porte 1000, ses parties 2052-FJ, 2052-FK font 900 (écart 100)")));
    // Every box is either mapped, held back or refused, so no warning calls one unknown.
    EXPECT_FALSE(all.contains(QStringLiteral("inconnue"))) << all.toStdString();
    // The identity card's fields the return holds.
    EXPECT_EQ(GetImportValue(d, QStringLiteral("ENSEIGNE")), QStringLiteral("SAS LES TROIS MOULINS"));
    EXPECT_EQ(GetImportValue(d, QStringLiteral("FORMJURID")), QStringLiteral("SAS"));
    EXPECT_EQ(GetImportValue(d, QStringLiteral("OBJET")), QStringLiteral("Programmation informatique"));
    EXPECT_EQ(GetImportValue(d, QStringLiteral("LIBNAF2")), QStringLiteral("Programmation informatique"));
    EXPECT_EQ(GetImportValue(d, QStringLiteral("PAYS")), QStringLiteral("France"));
  }
}

TEST(ReturnEditions, ActivityLabels) {
  EXPECT_EQ(ActivityLabel2008(QStringLiteral("1071C")), QStringLiteral("Boulangerie et boulangerie-pâtisserie"));
  // The code is matched with its dot removed and case ignored. A code without its letter, an
  // unknown code or a bare division gives an empty label.
  EXPECT_EQ(ActivityLabel2008(QStringLiteral("10.71c")), QStringLiteral("Boulangerie et boulangerie-pâtisserie"));
  for (const char* none : {"", "1071", "9999Z", "62"}) EXPECT_EQ(ActivityLabel2008(QLatin1String(none)), QString()) << none;
}

TEST(ReturnEditions, MergedReturnsGiveOneWordAReturn) {
  TImportDictionary a, b, merged;
  a.Add(QStringLiteral("Div1010"), QStringLiteral("ACME"));
  a.Add(QStringLiteral("DATECLOT"), QStringLiteral("31/12/2025"));
  a.Add(QStringLiteral("AA"), QString(kWordMark) + QStringLiteral(" 5"));
  b.Add(QStringLiteral("Div1010"), QStringLiteral("ACME ANCIEN"));
  b.Add(QStringLiteral("DATECLOT"), QStringLiteral("31/12/2024"));
  b.Add(QStringLiteral("AB"), QString(kWordMark) + QStringLiteral(" 7"));
  // Each return in the list owns one word position, in list order. A plain value such as Div1010
  // is taken from the first return; marked values are kept per position.
  MergeReturnWords({a, b}, merged);
  EXPECT_EQ(GetImportValue(merged, QStringLiteral("Div1010")), QStringLiteral("ACME"));
  EXPECT_EQ(ImportWords(GetImportValue(merged, QStringLiteral("DATECLOT"))), (QStringList{"31/12/2025", "31/12/2024"}));
  EXPECT_EQ(ImportWord(GetImportValue(merged, QStringLiteral("AA")), 1).trimmed(), QStringLiteral("5"));
  // AA exists only in the first return, so position 2 stays empty, while AB, found only in the
  // second, fills position 2.
  EXPECT_EQ(ImportWord(GetImportValue(merged, QStringLiteral("AA")), 2), QString());
  EXPECT_EQ(ImportWord(GetImportValue(merged, QStringLiteral("AB")), 2).trimmed(), QStringLiteral("7"));
}

} // namespace zelvane::imports
