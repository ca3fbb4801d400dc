/*
 * Drives TCompanyLoad against the recording host and a fake vendor library holding one company
 * whose years are keyed "-2Y", "-1Y" and "0Y", oldest first. SetUp gives each year items -80 and
 * -71, which the loads read back as closing dates in row 17 and months in row 18, and names the
 * dossier, so a bare load succeeds. Each test then adds vendor values, host cells or scripted
 * answers and checks cells, parameters, history codes and the log afterwards. Kind 1 loads into
 * the history; kind 7 into the vendor view, where the chosen country decides database and columns.
 */
#include "main/imports/CompanyLoad.h"
#include "main/imports/tests/CompanyLoadFixture.h"

#include "platform/vendor/FakeVendorLibrary.h"

#include <QLocale>
#include <gtest/gtest.h>

using zelvane::imports::TCompanyLoad;
using zelvane::imports::TYearSelection;
using zelvane::imports::testing::TFakeLoadHost;
using zelvane::vendor::TFakeVendorLibrary;

namespace {

const QString kId = QStringLiteral("123456789");

class CompanyLoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Three database names; VendorViewByCountry shows which one each country uses.
    FVendor.Databases = {QStringLiteral("KorvaDVD"), QStringLiteral("Korva"), QStringLiteral("Veldrast")};
    FVendor.SearchResult = {{kId, QStringLiteral("ALPHA BETA SA")}};
    const char* years[] = {"-2Y", "-1Y", "0Y"};
    const char* dates[] = {"31/12/2021", "31/12/2022", "31/12/2023"};
    for (int i = 0; i < 3; ++i) {
      Set(years[i], "-80", dates[i]);
      Set(years[i], "-71", "12");
    }
    // The dossier name before the load; FixedRowsHistoryCodesAndIdentity expects the company name
    // in its place.
    FHost.Params[10010000060] = QStringLiteral("Dossier courant");
  }
  void Set(const char* year, const char* item, const QString& value) {
    FVendor.SetValue(kId, QString::fromUtf8(year), QString::fromUtf8(item), value);
  }
  TFakeVendorLibrary FVendor;
  TFakeLoadHost FHost;
};

// Each row's codes, what the vendor answers for the latest year, the cell before, and after.
TEST_F(CompanyLoadTest, AccountRowsTakeTheFirstCodeWithAValue) {
  struct TRow {
    int Row;
    const char* Codes;
    QList<QPair<const char*, const char*>> Values;
    bool Locked;
    double Before;
    QString Text;  // expected cell text
    bool IsText;
  } rows[] = {
      {20, "FA / FB", {{"FA", "n.d."}, {"FB", "100.5"}}, false, 0, "100.5", false},
      {21, "FX/FY", {}, false, 3, "3", false},  // neither has a value: untouched
      {22, "-41", {{"-41", "6201"}}, false, 0, "6201", true},
      {23, "ABN", {{"ABN", "50"}}, true, 0, "50", false},  // locked, held 0: filled
      {24, "ACN", {{"ACN", "50"}}, true, 7, "7", false},   // locked, held a number: kept
      {25, "ADN", {{"ADN", "0"}}, true, 0, "0", false},    // new number 0: kept
      {26, "FC", {{"FC", "=A1"}}, false, 0, "=A1", true},
      {27, "FD", {{"FD", "1e999"}}, false, 0, "1e999", true},
      {28, "Div1000", {{"Div1000", "9"}}, false, 0, "0", false},
      {29, "FE", {{"FE", "12,5"}}, true, 0, "0", false},   // locked, not an N code
  };
  // History column n sits at sheet column n + 2, so column 3 is sheet column 5, as the fixture's
  // Div10 fallback also assumes.
  const int target = 5;  // column 3 takes the latest year
  for (const TRow& r : rows) {
    FHost.Code(r.Row, QString::fromUtf8(r.Codes));
    FHost.At(r.Row, target).Locked = r.Locked;
    FHost.At(r.Row, target).Number = r.Before;
    FHost.At(r.Row, target).Text = QString::number(r.Before);
    for (const auto& v : r.Values) Set("0Y", v.first, QString::fromUtf8(v.second));
  }
  // Ends the rows at the last one seeded.
  FHost.Last = 29;
  ASSERT_TRUE(TCompanyLoad(FHost, FVendor).LoadKorvaCompanies(1, false, true));
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Row);
    EXPECT_EQ(FHost.At(r.Row, target).Text, r.Text);
    EXPECT_EQ(FHost.At(r.Row, target).IsText, r.IsText);
  }
}

// The capital keeps the program's French format whatever the system's.
TEST_F(CompanyLoadTest, CapitalInTheProgramsFormat) {
  Set("0Y", "DA", "424000");
  const QLocale system;
  // The default locale is switched and restored before any assertion, so a failed expectation
  // cannot leave it changed for later tests.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const bool loaded = TCompanyLoad(FHost, FVendor).LoadKorvaCompanies(1, false, true);
  QLocale::setDefault(system);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(FHost.Params[10010000200], "424 000 EUR");
}

TEST_F(CompanyLoadTest, FixedRowsHistoryCodesAndIdentity) {
  Set("-2Y", "-80", "2021");  // no date: the selection's date
  Set("0Y", "-51", "Comptes CONSOLIDÉS");
  // With -526 empty, parameter 10010000050 is expected to take -525's "ALP".
  Set("0Y", "-526", "");
  Set("0Y", "-525", "ALP");
  // Not a number: the capital is expected as "0 EUR".
  Set("0Y", "DA", "Unknown");
  // Expected as "'75001" with a leading apostrophe; -26 = 2010 is expected as "1/2010".
  Set("0Y", "-32", "75001");
  Set("0Y", "-26", "2010");
  Set("0Y", "SHARNAME", "Mère");
  // A sharer named "0" is expected to be skipped: the first and third names are stored, nothing
  // for the second.
  Set("0Y", "SHARNAME(1)", "0");
  Set("0Y", "SHARNAME(2)", "Holding");
  // The months of "-1Y" are cleared only after the list was read, yet row 18 still expects 12 in
  // column 2.
  FHost.Select = [&](TYearSelection& s) {
    Set("-1Y", "-71", "");  // months gone after the list was read
    EXPECT_EQ(s.IdentityFrame, 0);
    return true;
  };
  FHost.Last = 10;  // a ten-row history
  ASSERT_TRUE(TCompanyLoad(FHost, FVendor).LoadKorvaCompanies(1, false, true));
  EXPECT_EQ(FHost.At(17, 3).Text, "2021");
  EXPECT_EQ(FHost.At(17, 5).Text, "31/12/2023");
  EXPECT_EQ(FHost.At(18, 4).Number, 12);
  EXPECT_EQ(FHost.At(19, 5).Number, 1);
  EXPECT_EQ(FHost.HistCodeValue("Div1000", 3), kId);
  EXPECT_EQ(FHost.HistCodeValue("Div1010", 3), "ALPHA BETA SA");
  // The initials of each word of the name: "ALPHA BETA SA" gives "A.B.S.".
  EXPECT_EQ(FHost.HistCodeValue("Div1020", 3), "A.B.S.");
  EXPECT_EQ(FHost.HistCodeValue("Div1030", 3), "1");
  EXPECT_EQ(FHost.HistCodeValue("Div1040", 1), "1");
  EXPECT_EQ(FHost.Params[10010000050], "ALP");
  EXPECT_EQ(FHost.Params.count(1001000050), 0u);
  EXPECT_EQ(FHost.Params[10010000200], "0 EUR");
  EXPECT_EQ(FHost.Params[10010000140], "'75001");
  EXPECT_EQ(FHost.Params[10010000210], "1/2010");
  EXPECT_EQ(FHost.Params[10010000230], "Mère");
  EXPECT_EQ(FHost.Params.count(10010000240), 0u);
  EXPECT_EQ(FHost.Params[10010000250], "Holding");
  EXPECT_EQ(FHost.Params[10010000060], "ALPHA BETA SA");
  EXPECT_EQ(FHost.DossierName, "ALPHA BETA SA");
  // Each of the three history columns is reset once, in order.
  EXPECT_EQ(FHost.Resets, (QList<int>{1, 2, 3}));
  EXPECT_TRUE(FHost.Log.contains("progress Chargement des données de Korva 41"));
  EXPECT_FALSE(FHost.Importing);
  // Final formatting of kind 1 comes last, after the import switch was turned off.
  EXPECT_EQ(FHost.Log.last(), "final 1");
}

TEST_F(CompanyLoadTest, TooManyCompaniesWarnsThenSearchesAgain) {
  // Four results exceed the limit of three; the OK answer swaps in a single result, so the second
  // search goes through.
  FVendor.SearchResult = {{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}};
  FHost.OkCancel = [&](const QString&) {
    FVendor.SearchResult = {{kId, QStringLiteral("ALPHA")}};
    return true;
  };
  EXPECT_TRUE(TCompanyLoad(FHost, FVendor).LoadKorvaCompanies(1, false, false));
  EXPECT_EQ(FVendor.Searches, 2);
  EXPECT_TRUE(FHost.Log.contains("Vous ne pouvez pas sélectionner plus de 3 entreprises."));

  // A fresh host keeps the default cancel answer: the load returns false and skips the final
  // formatting.
  TFakeLoadHost host;
  FVendor.SearchResult = {{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}};
  EXPECT_FALSE(TCompanyLoad(host, FVendor).LoadKorvaCompanies(1, false, false));
  EXPECT_FALSE(host.Log.contains("final 1"));
}

TEST_F(CompanyLoadTest, EarlyEnds) {
  struct TCase {
    const char* Name;
    std::function<void(TFakeLoadHost&, TFakeVendorLibrary&)> Setup;
    bool Restored, Final;
  } cases[] = {
      {"history not allowed", [](TFakeLoadHost& h, TFakeVendorLibrary&) { h.Allowed = false; }, false, false},
      {"search cancelled", [](TFakeLoadHost&, TFakeVendorLibrary& v) { v.SearchAnswer = 0; }, true, false},
      {"nobody chosen", [](TFakeLoadHost&, TFakeVendorLibrary& v) { v.SearchResult.clear(); }, true, false},
      {"selection cancelled", [](TFakeLoadHost& h, TFakeVendorLibrary&) { h.Select = [](TYearSelection&) { return false; }; },
       true, false},
      {"no year", [](TFakeLoadHost& h, TFakeVendorLibrary&) {
         h.Select = [](TYearSelection& s) {
           // Choosing 0 for each column leaves no year to load; of these cases only this one
           // returns true, yet without restoring the presentation.
           for (int n = 1; n <= 3; ++n) s.Choose(0, n, 0);
           return true;
         };
       }, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeLoadHost host;
    // Each case works on a copy of the vendor, so its changes do not reach the next case.
    TFakeVendorLibrary vendor = FVendor;
    c.Setup(host, vendor);
    const bool entered = TCompanyLoad(host, vendor).LoadKorvaCompanies(1, false, true);
    EXPECT_EQ(entered, QString::fromUtf8(c.Name) == "no year");
    EXPECT_EQ(host.Log.contains("restore presentation"), c.Restored);
    EXPECT_EQ(host.Tag, entered ? 1 : 0);  // 1 once a selection is confirmed
  }
}

TEST_F(CompanyLoadTest, EraseEntryAsksAndResetsOnlyOnYes) {
  for (bool yes : {false, true}) {
    TFakeLoadHost host;
    host.YesNo = [&](const QString&) { return yes; };
    host.Select = [](TYearSelection& s) {
      s.Choose(0, 1, 1);  // "<Effacer>"
      s.Choose(0, 2, 0);
      s.Choose(0, 3, 0);
      return true;
    };
    // The fake's reset only records the column in Resets, so this figure must stay 5 whatever the
    // answer.
    host.At(20, 3).Number = 5;
    ASSERT_TRUE(TCompanyLoad(host, FVendor).LoadKorvaCompanies(1, false, true));
    EXPECT_TRUE(host.Log.contains(
        "Etes-vous sûr de vouloir effacer toutes les données de la colonne 1 \r\nde l'historique ?"));
    // Column 1 is reset only on yes, and no history code is written either way.
    EXPECT_EQ(host.Resets, yes ? QList<int>{1} : QList<int>{});
    EXPECT_EQ(host.At(20, 3).Number, 5);
    EXPECT_TRUE(host.HistCodes.empty());
  }
}

TEST_F(CompanyLoadTest, FailureInTheYearLoopReleasesEverythingThenShows) {
  // Every write to row 18 throws; the load is expected to return true, switch off everything it
  // turned on and show the error last.
  FHost.OnWrite = [](int row, int) {
    if (row == 18) throw std::runtime_error("cellule protégée");
  };
  EXPECT_TRUE(TCompanyLoad(FHost, FVendor).LoadKorvaCompanies(1, false, true));
  EXPECT_FALSE(FHost.Importing);
  EXPECT_FALSE(FHost.Progress);
  EXPECT_FALSE(FHost.Gauge);
  EXPECT_FALSE(FHost.Hourglass);
  EXPECT_FALSE(FHost.Suppressed);
  EXPECT_EQ(FHost.Log.last(), "error: cellule protégée");
}

TEST_F(CompanyLoadTest, VendorViewByCountry) {
  struct TCase {
    int Country;
    int Family, FirstData;
    const char* Database;
  } cases[] = {{0, 1, 11, "KorvaDVD"}, {2, 2, 24, "Veldrast"}, {4, 3, 37, "Korva"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Country);
    TFakeLoadHost host;
    host.Country = c.Country;
    // The code column each layout is expected to search: 7, 23 or 33.
    host.CodeColumn = c.FirstData == 11 ? 7 : c.FirstData == 24 ? 23 : 33;
    host.Last = 21;
    // Visible figures are zeroed before the load, hidden ones kept: (6, first + 4) is expected at
    // 0, hidden (7, first) at 9.
    host.At(6, c.FirstData + 4).Number = 8;
    host.At(7, c.FirstData).Number = 9;
    host.At(7, c.FirstData).Hidden = true;
    host.Code(21, "FL");
    FVendor.SetValue(kId, "0Y", "FL", "1200");
    // Cleared so that the last request checked is this case's.
    FVendor.Requests.clear();
    ASSERT_TRUE(TCompanyLoad(host, FVendor).LoadKorvaCompanies(7, false, false));
    EXPECT_EQ(host.Family, c.Family);
    EXPECT_EQ(FVendor.Requests.last().Database, c.Database);
    EXPECT_EQ(host.At(6, c.FirstData + 4).Number, 0);  // zeroed
    EXPECT_EQ(host.At(7, c.FirstData).Number, 9);      // hidden: kept
    // FL's 1200 lands two columns right of the first data column, on the row holding the code.
    EXPECT_EQ(host.At(21, c.FirstData + 2).Number, 1200);
    EXPECT_EQ(host.At(2, c.FirstData + 2).Number, 0);
    EXPECT_TRUE(host.HistCodes.empty());
    EXPECT_TRUE(host.Resets.isEmpty());
    EXPECT_EQ(host.Params[10010004340], "1");
  }
  TFakeLoadHost host;
  // Country 5 is outside the three handled: the load fails with an error but still logs final
  // formatting of kind 7 last.
  host.Country = 5;
  EXPECT_FALSE(TCompanyLoad(host, FVendor).LoadKorvaCompanies(7, false, false));
  EXPECT_TRUE(host.Log.contains("error: Pays inconnu !"));
  EXPECT_EQ(host.Log.last(), "final 7");
}

} // namespace
