/*
 * Checks the year selection built from a fake vendor library. SetUp gives the library one database
 * and two companies, fills four years of values for the first and none for the second, then builds
 * the selection, so every test starts from the same two frames. The tests read the frames' items,
 * captions and memo lines, choose items by frame and column, and collect the resulting exercises
 * with their currency, scale and identity flag. The last test checks that the amounts in the memo
 * keep the program's format under another default locale.
 */
#include "main/imports/YearSelection.h"

#include "platform/vendor/FakeVendorLibrary.h"

#include <QLocale>
#include <gtest/gtest.h>

using zelvane::imports::TExercice;
using zelvane::imports::TYearSelection;
using zelvane::vendor::TFakeVendorLibrary;

namespace {

// Two companies: "A" with four years, "B" with none.
class YearSelectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The same database name is passed to BuildForSelection below; the selection reads the
    // companies and their years through it.
    FVendor.Databases = {QStringLiteral("KorvaDVD")};
    FVendor.SearchResult = {{QStringLiteral("111111111"), QStringLiteral("ALPHA")},
                            {QStringLiteral("222222222"), QStringLiteral("BETA GAMMA-DELTA")}};
    // Years "-3Y" to "0Y" get closing dates from 31/12/2020 to 31/12/2023; only "-3Y" has "n.d."
    // instead of "12", the year the assertions below count as the one without months.
    for (int y = -3; y <= 0; ++y) {
      const QString year = QString::number(y) + QLatin1Char('Y');
      FVendor.SetValue("111111111", year, "-80", QStringLiteral("31/12/%1").arg(2023 + y));
      FVendor.SetValue("111111111", year, "-71", y == -3 ? QStringLiteral("n.d.") : QStringLiteral("12"));
    }
    FVendor.SetValue("111111111", "0Y", "-51", "Données consolidées");
    // The search dialog is run on the fake before the build, so the two companies of SearchResult
    // are there to be read.
    FVendor.AddinSearchDialog();
    FSelection.BuildForSelection(FVendor, "KorvaDVD", false, "Courant");
  }
  TFakeVendorLibrary FVendor;
  TYearSelection FSelection;
};

TEST_F(YearSelectionTest, FramesFromTheLibrary) {
  const auto& a = FSelection.Frames()[0];
  // Item 2 is the first year after the two fixed items: y = -2 gives the closing date 31/12/2021
  // and the "12" value shown as "(12 mois)".
  ASSERT_EQ(a.Items.size(), 5);  // two fixed items, three years (one without months)
  EXPECT_EQ(a.Items[2].Text, "31/12/2021 (12 mois)");
  EXPECT_EQ(a.Items[4].Object, 10);
  EXPECT_EQ(a.Consolidation, "Comptes consolidés");
  const auto& b = FSelection.Frames()[1];
  // A company without years still gets one frame, holding only the "none available" item, and zero
  // turnover and staff in its memo.
  ASSERT_EQ(b.Items.size(), 1);
  EXPECT_EQ(b.Items[0].Text, "<Aucun exercice disponible");
  EXPECT_EQ(b.Consolidation, "Comptes non consolidés");
  EXPECT_TRUE(b.Info[1].contains(" - Pas d'exercice disponible - CA : 0 kEUR - Effectif : 0"));
  // The name passed to the build comes first, then the companies in search order; NameIndex 0
  // keeps that first name.
  EXPECT_EQ(FSelection.Names(), (QStringList{"Courant", "ALPHA", "BETA GAMMA-DELTA"}));
  EXPECT_EQ(FSelection.NameIndex, 0);
  EXPECT_TRUE(FSelection.CollectExercices().isEmpty());
  // Nothing chosen yet, so nothing is collected and the count check returns its message instead of
  // an empty string.
  EXPECT_EQ(FSelection.CheckCount(), "Vous devez sélectionner de 1 à 3 exercices");
}

TEST_F(YearSelectionTest, ShortNames) {
  const QPair<QString, QString> cases[] = {
      {"ALPHA", "ALPHA"}, {"BETA GAMMA-DELTA", "B.G.D."}, {"Dupont, Fils", "D.F."}, {"", ""}};
  // One word stays whole; several words split on spaces, commas or hyphens give dotted initials;
  // an empty name stays empty.
  for (const auto& c : cases) EXPECT_EQ(TYearSelection::ShortNameOf(c.first), c.second) << c.first.toStdString();
}

TEST_F(YearSelectionTest, ChoicesAcrossColumnsAndFrames) {
  // Company B gets A's items, so both frames have years to choose from.
  FSelection.Frames()[1].Items = FSelection.Frames()[0].Items;
  EXPECT_EQ(FSelection.Choose(1, 2, 3), "");
  EXPECT_EQ(FSelection.Choose(0, 2, 4), "");
  EXPECT_EQ(FSelection.Frames()[1].Choice[1], 0);  // column 2 comes from one company only
  // Item 4 already sits in column 2 of frame 0, so choosing it for column 1 returns the message
  // naming column 2.
  EXPECT_EQ(FSelection.Choose(0, 1, 4), "Cette année a déjà été sélectionnée dans la colonne : 2");
  EXPECT_EQ(FSelection.Frames()[0].Choice[0], 4);
  FSelection.Choose(0, 1, 1);  // "<Effacer>"
  FSelection.Choose(1, 3, 2);
  // Column 3 takes company B's year "-2Y"; its currency and scale index set here come out in the
  // third collected exercise, scale index 1 giving Scale 3.
  FSelection.CurrencyOf[2] = "USD";
  FSelection.ScaleIndex[2] = 1;
  // Frame 1 becomes the identity frame: its company name becomes the dossier's name and only its
  // exercise has Identity set.
  FSelection.SelectIdentity(1);
  EXPECT_EQ(FSelection.DossierName(), "BETA GAMMA-DELTA");
  const QList<TExercice> years = FSelection.CollectExercices();
  ASSERT_EQ(years.size(), 3);
  // The cleared column 1 still yields an exercise, with choice "0" and no closing date.
  EXPECT_EQ(years[0].Choice, "0");
  EXPECT_TRUE(years[0].ClosingDate.isEmpty());
  EXPECT_EQ(years[1].Choice, "0Y");
  EXPECT_EQ(years[1].Column, 2);
  EXPECT_FALSE(years[1].Identity);
  EXPECT_EQ(years[2].Choice, "-2Y");
  EXPECT_EQ(years[2].Id, "222222222");
  EXPECT_EQ(years[2].Currency, "USD");
  EXPECT_EQ(years[2].Scale, 3);
  EXPECT_TRUE(years[2].Identity);
  EXPECT_EQ(FSelection.CheckCount(), "");
}

TEST_F(YearSelectionTest, OneCompanyTakesItsThreeLatestYears) {
  // Building for one company preselects its three latest years, items 2, 3 and 4, in columns 1 to
  // 3, and makes its frame the identity frame.
  FSelection.BuildForCompany(FVendor, "KorvaDVD", "111111111", "Courant");
  const auto& f = FSelection.Frames()[0];
  EXPECT_EQ(f.Name, "");  // "-11" unknown to the library
  EXPECT_EQ((QList<int>{f.Choice[0], f.Choice[1], f.Choice[2]}), (QList<int>{2, 3, 4}));
  EXPECT_EQ(FSelection.IdentityFrame, 0);
  EXPECT_EQ(FSelection.NameIndex, 1);
  const QList<TExercice> years = FSelection.CollectExercices();
  ASSERT_EQ(years.size(), 3);
  EXPECT_EQ(years[0].Choice, "-2Y");
  EXPECT_EQ(years[2].Choice, "0Y");
  EXPECT_TRUE(years[2].Identity);
}

} // namespace

// Amounts in the memo and the capital keep the program's French format whatever the system's.
TEST_F(YearSelectionTest, AmountsInTheProgramsFormat) {
  // The default locale is kept so that it can be restored after the build, whatever the assertion
  // gives.
  const QLocale system;
  // United States English groups thousands with a comma, so "6 789" in the memo shows that the
  // build does not follow the default locale.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  FVendor.SetValue("111111111", "0Y", "FR", QStringLiteral("6789"));
  FVendor.SetValue("111111111", "0Y", "YP", QStringLiteral("1234"));
  FSelection.BuildForSelection(FVendor, "KorvaDVD", false, "Courant");
  QLocale::setDefault(system);
  EXPECT_TRUE(FSelection.Frames()[0].Info[1].contains(QStringLiteral("CA : 6 789 kEUR - Effectif : 1 234")))
      << FSelection.Frames()[0].Info[1].toStdString();
}
