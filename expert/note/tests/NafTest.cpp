// The activity-code lists compiled into the program and the code list's items and search.
#include "expert/note/CodesNaf.h"
#include "expert/note/ListeCodesNaf.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zelvane::expert::note;

namespace {

// Each compiled list is checked for its line count, its line format and, where given, its first
// line; the 2003 divisions put a space between code and label where the other lists put a tab.
TEST(NafTest, ListsHoldThePublishedNomenclaturesInTheirLineFormats) {
  const struct {
    TListeCodesNaf::TListe liste;
    int nombre;
    const char* format;
    const char* premiere;
  } cas[] = {
      {TListeCodesNaf::lDivisions2003, 62, "^\\d\\d [^\\t]+$", "01 Agriculture, chasse, sylviculture"},
      {TListeCodesNaf::lClasses2003, 712, "^\\d\\d\\d[A-Z]\\t[^\\t]+$", "011A\tCulture de céréales ; cultures industrielles"},
      {TListeCodesNaf::lDivisions2008, 88, "^\\d\\d\\t[^\\t]+$", "01\tCulture et production animale, chasse et services annexes"},
      {TListeCodesNaf::lSousClasses2008, 732, "^\\d\\d\\d\\d[A-Z]\\t[^\\t]+$", nullptr},
  };
  for (const auto& c : cas) {
    // The line count is streamed after a failure so the failing list can be identified.
    const QStringList& l = TListeCodesNaf::Lignes(c.liste);
    EXPECT_EQ(l.size(), c.nombre) << c.liste;
    const QRegularExpression re(QString::fromUtf8(c.format));
    for (const QString& ligne : l) EXPECT_TRUE(re.match(ligne).hasMatch()) << ligne.toStdString();
    if (c.premiere && !l.isEmpty()) {
      EXPECT_EQ(l.first(), QString::fromUtf8(c.premiere));
    }
  }
  EXPECT_TRUE(TListeCodesNaf::Lignes(TListeCodesNaf::lSousClasses2008).first().startsWith("0111Z\t"));
}

TEST(NafTest, ItemsTakeTheirDivisionLineAndTheSampleSectorsAreFound) {
  TListeCodesNaf l;
  // Remplit(true) gives 732 items, as many as the 2008 sub-class list, with codes like "1071C".
  l.Remplit(true);
  ASSERT_EQ(l.Items().size(), 732u);
  // IndexDe takes the dotted form, while the item's Code keeps the undotted one.
  const int i = l.IndexDe(QStringLiteral("10.71C"));
  ASSERT_GE(i, 0);
  EXPECT_EQ(l.Items()[std::size_t(i)].Code, "1071C");
  EXPECT_TRUE(l.Items()[std::size_t(i)].Groupe.startsWith("10\tIndustries alimentaires"));
  // A lower-case code still finds its division, and every code it returns shares the first two
  // digits "10".
  const QStringList division = l.CodesDivision(QStringLiteral("1071c"));
  EXPECT_TRUE(division.contains("1071C"));
  for (const QString& c : division) EXPECT_TRUE(c.startsWith("10"));

  // Remplit(false) gives 712 items, matching the 2003 class list, with codes like "15.8C".
  l.Remplit(false);
  ASSERT_EQ(l.Items().size(), 712u);
  EXPECT_GE(l.IndexDe(QStringLiteral("15.8C")), 0);
  EXPECT_EQ(l.IndexDe(QStringLiteral("99.9X")), -1);
  // A line whose division is absent keeps its two characters.
  std::vector<TCodeNaf> items;
  TListeCodesNaf::AjouteCodeNaf(QStringLiteral("999Z\tInconnu"), {QStringLiteral("01 A")}, items);
  EXPECT_EQ(items[0].Groupe, "99");
}

TEST(NafTest, SearchWalksTheSortOrderAndMissesLeaveNothing) {
  TListeCodesNaf l;
  l.Remplit(true);
  // Ordre(0) orders by code and Ordre(1) by label; Cherche walks the given order from a start
  // position, forward or backward.
  const std::vector<int> parCode = l.Ordre(0), parNom = l.Ordre(1);
  const int b = l.Cherche(QStringLiteral("boulang"), 1, parNom, 0, true);
  ASSERT_GE(b, 0);
  EXPECT_TRUE(l.Items()[std::size_t(b)].Libelle.contains("Boulangerie"));
  // A forward search from position 0 stops at the first code in code order that matches, so "1071"
  // finds "1071A".
  EXPECT_EQ(l.Cherche(QStringLiteral("1071"), 0, parCode, 0, true), l.IndexDe(QStringLiteral("1071A")));
  EXPECT_EQ(l.Cherche(QStringLiteral("introuvable"), 1, parNom, 0, true), -1);
  // Walking backward from the end finds the last match.
  const int dernier = l.Cherche(QStringLiteral("1071"), 0, parCode, int(parCode.size()) - 1, false);
  EXPECT_EQ(l.Items()[std::size_t(dernier)].Code, "1071D");
}

// Dots, case and surrounding spaces are ignored, and two empty codes count as the same.
TEST(NafTest, CodesCompareWithoutDotsAndCase) {
  const struct {
    const char *a, *b;
    bool meme;
  } cas[] = {{"10.71C", "1071C", true}, {"15.8c", "158C", true}, {" 10.71C ", "1071c", true}, {"10.71C", "1071D", false}, {"", "", true}};
  for (const auto& c : cas) EXPECT_EQ(MemeCodeNaf(c.a, c.b), c.meme) << c.a << " " << c.b;
}

} // namespace
