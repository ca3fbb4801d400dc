/*
 * Tests the import path from a vendor database into the sheet. The fixture writes two companies
 * into a converted store and opens that store. TKorvaObj builds its query fields from history
 * codes, opens a company by SIREN and loads one year at a time. TYearSelection picks the company's
 * years. TSourceLoad then writes each year into a column of TFakeLoadHost. The host records cells,
 * parameters, resets, log lines and busy flags, so the tests can check all of them after the load.
 */
#include "main/imports/KorvaObj.h"
#include "main/imports/tests/FixedSource.h"
#include "main/imports/SourceLoad.h"
#include "main/imports/tests/CompanyLoadFixture.h"
#include "main/imports/tests/ConvertedStore.h"

#include "platform/vendor/VendorStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::imports;
using zelvane::imports::testing::TExportCompany;
using zelvane::imports::testing::TFakeLoadHost;

namespace {

// Two companies of the converter's tables, three years each (2003, 2002, 2001).
class KorvaSourceTest : public ::testing::Test {
protected:
  // Each test gets a fresh temporary folder and store. If writing the tables fails, or SetDatabase
  // does not return 1, the test stops before any TKorvaObj is built on a store that was never
  // opened.
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    const QList<TExportCompany> companies = {
        {"ALPHA SA", "12345678900012", {{"FL", {1500, 1400, 1300}}, {"GA", {-7.5, 0, 2}}, {"TTN", {900, 800, 700}}}},
        {"BETA", "22233344400011", {{"FL", {10, 20, 30}}}},
    };
    ASSERT_TRUE(zelvane::imports::testing::WriteConvertedStore(FDir.filePath("in"), FDir.filePath("store/KorvaDVD"), companies));
    FStore = std::make_unique<zelvane::vendor::TVendorStore>(FDir.filePath("store"));
    ASSERT_EQ(FStore->SetDatabase("KorvaDVD"), 1);
  }
  QTemporaryDir FDir;
  std::unique_ptr<zelvane::vendor::TVendorStore> FStore;
  // The codes mix plain codes, a slash-joined pair, numbers, an empty code and a three-part code
  // with an argument, so BuildFields sees each shape it has to handle.
  const QStringList FCodes = {"FL", "GA/FL", "TTN", "-41", "1.5", "X", "", "A/B(1)/C"};
};

TEST_F(KorvaSourceTest, QueryFieldsComeFromTheHistoryCodes) {
  const QStringList fields = TKorvaObj::BuildFields(FCodes);
  const QStringList tail = fields.mid(fields.size() - 6);
  // "GA/FL" gives GA but no second FL, and "A/B(1)/C" splits into three fields, each ending in
  // "()" unless it carries its own argument. The numbers, X and the empty code are not among these
  // last six.
  EXPECT_EQ(tail, QStringList({"FL()", "GA()", "TTN()", "A()", "B(1)", "C()"}));
  EXPECT_EQ(fields.count("nom"), 1);
  // The query lists fixed columns before the history fields, with "nom" only once, and ends on a
  // where clause that still holds the siren placeholder.
  EXPECT_TRUE(TKorvaObj::BuildQuery(fields).startsWith("select  nom, consol, enseigne"));
  EXPECT_TRUE(TKorvaObj::BuildQuery(fields).endsWith("C() where siret=(siren)"));
}

TEST_F(KorvaSourceTest, OpensACompanyAndLoadsYearsByDateOrIndex) {
  TKorvaObj source(*FStore, FCodes);
  // The nine digits match ALPHA SA's fourteen-digit number "12345678900012". Exercices lists its
  // closing dates newest first.
  source.Open("123456789");
  EXPECT_EQ(source.Nom, "ALPHA SA");
  EXPECT_EQ(source.Exercices, QStringList({"31/12/2003", "31/12/2002", "31/12/2001"}));
  source.SetUnite(3);
  source.LoadExercice("31/12/2002");
  EXPECT_EQ(source.Annee(), "2002");
  // The unit 3 scales by thousands: FL for 2002 is 1400, which reads as 1.4, and the lowercase key
  // still finds FL.
  EXPECT_EQ(source.GetValue("fl"), "1.4");   // keys without regard to case, thousands
  EXPECT_EQ(source.GetValue("NMOIS"), "12"); // never scaled
  EXPECT_EQ(source.GetValue("GA"), "0");
  EXPECT_EQ(source.GetValue("ZZ"), "0");     // not asked: "0"
  EXPECT_EQ(source.GetValue("dateclot"), "31/12/2002");
  source.SetUnite(0);
  source.LoadExercice("0");                  // the latest year by index
  EXPECT_EQ(source.GetValue("FL"), "1500");
  EXPECT_EQ(source.GetValue("GA"), "-7.5");
}

// The unknown SIREN has nine digits and so gets "introuvable". The other three are refused as
// invalid before any lookup, each with the text exactly as given: eight digits, quotes, extra
// words.
TEST_F(KorvaSourceTest, BadNumbersAndUnknownCompaniesAreClearErrors) {
  struct TCase {
    const char *Siren, *Message;
  } cases[] = {
      {"987654321", "Entreprise introuvable : 987654321"},
      {"12345678", "Numéro SIREN invalide : 12345678"},
      {"'123456789'", "Numéro SIREN invalide : '123456789'"},
      {"123456789 or 1=1", "Numéro SIREN invalide : 123456789 or 1=1"},
  };
  for (const TCase& c : cases) {
    TKorvaObj source(*FStore, FCodes);
    try {
      source.Open(QString::fromUtf8(c.Siren));
      ADD_FAILURE() << c.Siren;
    } catch (const EDataSource& e) {
      EXPECT_EQ(e.Message, QString::fromUtf8(c.Message));
    }
  }
  TKorvaObj source(*FStore, FCodes);
  source.Open("123456789");
  // Month 13 is not a valid closing date, so LoadExercice throws instead of loading a year.
  EXPECT_THROW(source.LoadExercice("31/13/2002"), EDataSource);
}

// A source that fails on one year.
class TBrokenSource : public zelvane::imports::testing::TFixedSource {
public:
  // The date whose LoadExercice throws. Every other date loads, and then only FL has a value, "5".
  QString FailOn;
  QString GetValue(const QString& code) override { return code == "FL" ? "5" : QString(); }
  void Open(const QString& siren) override { Siren = siren; Exercices = {"31/12/2003", "31/12/2002", "31/12/2001"}; }
  void LoadExercice(const QString& date) override {
    if (date == FailOn) throw EDataSource("Service indisponible");
  }
};

// Maps rows 20 to 23 to history codes. The TTN cell of the newest column is locked, to test how a
// locked total is filled.
class SourceLoadTest : public KorvaSourceTest {
protected:
  void SetUp() override {
    KorvaSourceTest::SetUp();
    FHost.Code(20, "FL");
    FHost.Code(21, "GA");
    FHost.Code(22, "Div1000");
    FHost.Code(23, "TTN");
    FHost.At(23, 5).Locked = true;
  }
  TYearSelection Select(TDataObj& source) {
    TYearSelection selection;
    selection.BuildForSources({&source}, "Dossier");
    // For one company, Select gives columns 1 to 3 of the selection; the host sheet shows them as
    // columns 3 to 5.
    return selection; // one company: its three latest years in columns 1 to 3
  }
  TFakeLoadHost FHost;
};

TEST_F(SourceLoadTest, ThreeYearsGoIntoThreeColumnsAndFlagsComeDown) {
  TKorvaObj source(*FStore, FCodes);
  source.Open("123456789");
  const TYearSelection selection = Select(source);
  ASSERT_EQ(selection.CollectExercices().size(), 3);
  TSourceLoad load(FHost);
  EXPECT_TRUE(load.LoadSelectedCompanies(selection));
  // Column 1 the oldest year.
  EXPECT_EQ(FHost.At(17, 3).Text, "31/12/2001");
  // Selection column 1 lands in sheet column 3, so 2001 sits in column 3 and 2003 in column 5. Row
  // 17 holds dates and row 18 the months.
  EXPECT_EQ(FHost.At(17, 5).Text, "31/12/2003");
  EXPECT_EQ(FHost.At(18, 5).Number, 12);
  EXPECT_EQ(FHost.At(20, 3).Number, 1300);
  EXPECT_EQ(FHost.At(20, 5).Number, 1500);
  EXPECT_EQ(FHost.At(21, 5).Number, -7.5);
  EXPECT_EQ(FHost.At(22, 5).Text, "");          // "Div" rows are not values
  EXPECT_EQ(FHost.At(23, 5).Number, 900);       // a locked total computing 0 takes the figure
  // Div codes store company data, not figures: Div1000 of year 3 holds the SIREN.
  EXPECT_EQ((FHost.HistCodes[{"Div1000", 3}]), "123456789");
  EXPECT_EQ((FHost.HistCodes[{"Div1030", 2}]), "0");
  EXPECT_EQ(FHost.Params[10010000190], "123456789");
  EXPECT_EQ(FHost.Params[10010000060], "ALPHA SA");
  // One reset for each loaded year, in column order.
  EXPECT_EQ(FHost.Resets, QList<int>({1, 2, 3}));
  // Each busy state the load turns on, such as the hourglass or the progress gauge, is off again
  // once it ends.
  EXPECT_FALSE(FHost.Hourglass || FHost.Suppressed || FHost.Importing || FHost.Gauge || FHost.Progress);
  EXPECT_TRUE(FHost.Log.contains("final 1"));
}

TEST_F(SourceLoadTest, AFailingYearShowsItsErrorAndLeavesItsColumn) {
  TBrokenSource source;
  source.Open("123456789");
  source.FailOn = "31/12/2002";
  FHost.At(20, 4).Number = 77;
  const TYearSelection selection = Select(source);
  TSourceLoad load(FHost);
  EXPECT_FALSE(load.LoadSelectedCompanies(selection));
  EXPECT_TRUE(FHost.Log.contains("error: Service indisponible"));
  // 2001 loads first and gets FL = 5. The failure on 2002 leaves column 4 holding the 77 set
  // above.
  EXPECT_EQ(FHost.At(20, 3).Number, 5);  // the year before it was loaded
  EXPECT_EQ(FHost.At(20, 4).Number, 77); // untouched
  // Only year 1 was reset, so the load did not go past the failing year.
  EXPECT_EQ(FHost.Resets, QList<int>({1}));
  EXPECT_FALSE(FHost.Hourglass || FHost.Suppressed || FHost.Importing || FHost.Gauge || FHost.Progress);
}

TEST_F(SourceLoadTest, MoreThanThreeYearsLoadNothing) {
  TBrokenSource source;
  source.Open("123456789");
  source.Exercices << "31/12/2000";
  TYearSelection selection = Select(source);
  // The selection now asks for four years, which is over the limit of three. The load is refused
  // before any column is reset.
  selection.Choose(0, 4, 2);
  TSourceLoad load(FHost);
  EXPECT_FALSE(load.LoadSelectedCompanies(selection));
  EXPECT_TRUE(FHost.Log.contains("error: Vous ne pouvez sélectionner au plus que 3 exercices"));
  EXPECT_TRUE(FHost.Resets.isEmpty());
}

} // namespace
