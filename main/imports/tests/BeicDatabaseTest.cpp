/*
 * Tests TBeicDatabase on in-memory tables shaped like its Access file. It covers how a company's
 * periods are sorted into three columns plus older ones, and how Import writes gross, depreciation
 * and net figures into the rows of a fake load host. It also covers what of the dossier survives
 * an import. TExtras stands in for the import extras and logs the calls. Its OnReset hook lets a
 * test change the host's state at the moment the dossier parameters are reset.
 */
#include "main/imports/BeicDatabase.h"
#include "main/imports/tests/CompanyLoadFixture.h"

#include "shared/Books.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::imports;
using namespace zelvane::imports::testing;
using mdb::TMdbKind;
using mdb::TMdbTable;

namespace {

// Records each call in Log, so a test can check, for example, whether "raz params" happened.
class TExtras : public IImportExtras {
public:
  QStringList Log;
  bool VendorMode() override { return false; }
  std::function<void()> OnReset;
  void ResetDossierParams() override {
    Log << QStringLiteral("raz params");
    if (OnReset) OnReset();
  }
  void SetBulkUpdate(bool on) override { Log << QStringLiteral("bulk %1").arg(on); }
  void ShowVendorWindow() override {}
  void CheckMultiCompany() override {}
  void Trace(const QString& t) override { Log << t; }
};

// Company 7 has four AA periods and one FP row; the row of company 8 must never reach company 7's
// import. The SIREN is stored as the number 12345678 and comes back with a leading zero.
TBeicDatabase Database() {
  TMdbTable societe{"T_SOCIETE",
                    {{"SO_CLE", TMdbKind::Number}, {"SO_N_SIREN", TMdbKind::Number}, {"SO_L_RAI_SOC1", TMdbKind::Text},
                     {"SO_L_RAI_SOC2", TMdbKind::Text}, {"SO_L_ADR1", TMdbKind::Text}, {"SO_C_POSTAL", TMdbKind::Number},
                     {"SO_L_VILLE", TMdbKind::Text}, {"SO_L_PAYS", TMdbKind::Text}, {"SO_C_APE", TMdbKind::Text},
                     {"SO_L_OBJ_SOC1", TMdbKind::Text}, {"SO_C_DEV", TMdbKind::Text}},
                    {{"7", "12345678", "FORGES", "DU NORD", "1 quai", "1000", "BOURG", "FRANCE", "2511Z", "Forge", "EUR"}}};
  TMdbTable produits{"T_PRODUIT_FIN",
                     {{"PF_SO_CLE", TMdbKind::Number}, {"PF_D_A4M2", TMdbKind::Text}, {"PF_C_MONTANT", TMdbKind::Text},
                      {"PF_MT_COL1", TMdbKind::Number}, {"PF_MT_COL2", TMdbKind::Number}, {"PF_MT_COL3", TMdbKind::Number}},
                     {{"7", "202312", "AA", "100", "10", "90"},
                      {"7", "202006", "AA", "1", "1", "1"},   // the oldest of four: left out
                      {"7", "202106", "AA", "50", "5", "45"},
                      {"7", "202212", "AA", "80", "8", "72"},
                      {"7", "202312", "FP", "7", "0", "7"},
                      {"8", "202312", "AA", "999", "9", "9"}}};
  TMdbTable elements{"T_ELEMENT_FIN",
                     {{"EF_SO_CLE", TMdbKind::Number}, {"EF_D_ARR_BIL", TMdbKind::Date}, {"EF_NB_MOI_BIL", TMdbKind::Number}},
                     {{"7", "2021-06-30 00:00:00", "18"}, {"7", "2023-12-31 00:00:00", "12"}}};
  TBeicDatabase d;
  // The path is only a name here; the tables are given directly.
  d.SetTables(std::move(societe), std::move(produits), std::move(elements), "/tmp/beic.mdb");
  return d;
}

} // namespace

TEST(BeicDatabase, YearsByDateAndCompanies) {
  const TBeicDatabase d = Database();
  const TBeicYears y = d.Years(QStringLiteral("7"));
  // The three newest periods of company 7 go to Columns, oldest first, and 202006 goes to Older;
  // company 8's row adds no period.
  EXPECT_EQ(y.Columns, (QStringList{"202106", "202212", "202312"}));
  EXPECT_EQ(y.Older, QStringList{"202006"});
  EXPECT_EQ(d.Companies().first().Siren, QStringLiteral("012345678"));
  EXPECT_EQ(d.Companies().first().Nom, QStringLiteral("FORGES DU NORD"));
  // The date is the last day of the period's month: 202106 gives 30/06/2021, and a string without
  // a month gives an empty date.
  EXPECT_EQ(BeicClosingDate(QStringLiteral("202106")), QStringLiteral("30/06/2021"));
  EXPECT_EQ(BeicClosingDate(QStringLiteral("202312")), QStringLiteral("31/12/2023"));
  EXPECT_EQ(BeicClosingDate(QStringLiteral("2023")), QString());
}

TEST(BeicDatabase, ImportWritesGrossDepreciationAndNetWhereTheyBelong) {
  const TBeicDatabase d = Database();
  struct THost : TFakeLoadHost {
    // Only code 60000 is found in column 6; every other code uses CodeColumn.
    int FindCodeColumn(const QString& code) override { return code == QLatin1String("60000") ? 6 : CodeColumn; }
  } host;
  TExtras extras;
  // Code column 2 (71000), level column 6 (60000): AA, its depreciation row AB (level 5), then the
  // locked net row; FO .. HA holds net-only rows.
  host.CodeColumn = 2;
  host.Last = 30;
  host.Code(20, QStringLiteral("AA"));
  host.Code(21, QStringLiteral("AB"));
  host.At(21, 6).Text = QStringLiteral("5");
  for (int c = 3; c <= 5; ++c) host.At(22, c).Locked = true;
  host.Code(23, QStringLiteral("AC"));
  host.Code(24, QStringLiteral("CX"));
  host.Code(25, QStringLiteral("FO"));
  host.Code(26, QStringLiteral("FP"));
  host.Code(27, QStringLiteral("HA"));
  // Cancel: nothing reset.
  EXPECT_FALSE(d.Import(host, extras, 0));
  EXPECT_TRUE(host.Resets.isEmpty());
  host.OkCancel = [](const QString&) { return true; };
  ASSERT_TRUE(d.Import(host, extras, 0));
  // Resets are asked for 1, 2 and 3, in that order.
  EXPECT_EQ(host.Resets, (QList<int>{1, 2, 3}));
  // Columns 3 to 5 take the periods left to right: 202106 gives 50, 202212 gives 80 and 202312
  // gives 100, each from PF_MT_COL1.
  EXPECT_EQ(host.At(20, 3).Number, 50);
  EXPECT_EQ(host.At(20, 4).Number, 80);
  EXPECT_EQ(host.At(20, 5).Number, 100);
  // Row 21, AB at level 5, takes PF_MT_COL2 of the newest AA row.
  EXPECT_EQ(host.At(21, 5).Number, 10); // the line's depreciation
  EXPECT_EQ(host.At(23, 5).Number, 0);  // never the next line's gross cell
  // FP lies between FO and HA, so its single value lands in its own row.
  EXPECT_EQ(host.At(26, 5).Number, 7); // net only
  // The first column's closing date and month count come from the T_ELEMENT_FIN row dated
  // 30/06/2021.
  EXPECT_EQ(host.HistCodeValue(QStringLiteral("Div10"), 1), QStringLiteral("30/06/2021"));
  EXPECT_EQ(host.HistCodeValue(QStringLiteral("Div20"), 1), QStringLiteral("18"));
  EXPECT_EQ(host.HistCodeValue(QStringLiteral("Div1000"), 2), QStringLiteral("012345678"));
  EXPECT_EQ(host.Params[10010000140], QStringLiteral("01000"));
  EXPECT_EQ(host.DossierName, QStringLiteral("FORGES DU NORD"));
  EXPECT_TRUE(host.Log.contains(QStringLiteral("final 1")));
  // The last log line names the left-out period 202006, and Importing is back to false after the
  // run.
  EXPECT_TRUE(host.Log.last().contains(QStringLiteral("202006")));
  EXPECT_FALSE(host.Importing);
}

// What the user typed for the dossier itself (creation date, advisory firm, consultant, comments)
// survives the import of a company; a field left empty takes the user's settings.
TEST(BeicDatabase, TheDossiersOwnFieldsSurviveTheImport) {
  const TBeicDatabase d = Database();
  // Each case gives the firm, consultant and comments before the import, and what they must be
  // after it.
  for (const TOwnFieldsCase& c : kOwnFieldsCases) {
    SCOPED_TRACE(c.Firm);
    TFakeLoadHost host;
    host.OkCancel = [](const QString&) { return true; };
    host.Params = {{10010000010, "14/12/2026"}, {10010000030, c.Firm}, {10010000040, c.Consultant}, {10010000141, "PARIS"}};
    // A card of another company in column 3 makes the import treat the dossier as belonging to
    // another company.
    host.HistCodes[{QStringLiteral("Div1010"), 3}] = QStringLiteral("ALPHA"); // another company's card
    host.HistCodes[{QStringLiteral("Div10"), 3}] = QStringLiteral("31/12/2022");
    shared::SharedTexts().DossierComments = QString::fromUtf8(c.Comments);
    TExtras extras;
    // Stands in for the reset: it keeps only the user's firm and consultant and clears the
    // comments, so the checks below show what Import puts back.
    extras.OnReset = [&] {
      host.Params = {{10010000030, "Cabinet Martin"}, {10010000040, "Claire Dubois"}};
      shared::SharedTexts().DossierComments.clear();
    };
    ASSERT_TRUE(d.Import(host, extras, 0));
    EXPECT_EQ(host.Params[10010000030], QString::fromUtf8(c.FirmAfter));
    EXPECT_EQ(host.Params[10010000040], QString::fromUtf8(c.ConsultantAfter));
    // "14/12/2026" is back although the reset dropped that parameter.
    EXPECT_EQ(host.Params[10010000010], QStringLiteral("14/12/2026"));
    EXPECT_EQ(shared::SharedTexts().DossierComments, QString::fromUtf8(c.CommentsAfter));
    // The company's fields are the database's.
    EXPECT_EQ(host.Params[10010000141], QStringLiteral("BOURG"));
    EXPECT_EQ(host.DossierName, QStringLiteral("FORGES DU NORD"));
  }
  // SharedTexts is shared by all tests, so the comments are cleared after the loop.
  shared::SharedTexts().DossierComments.clear();
}

// The card typed for the company stays when the base brings that company again; another company's
// import says it replaces the card, and does.
TEST(BeicDatabase, TheCardOfTheSameCompanyStays) {
  const TBeicDatabase d = Database();
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "same company" : "another company");
    TFakeLoadHost host;
    QString question;
    host.OkCancel = [&](const QString& q) {
      question = q;
      return true;
    };
    // For the same company, the stored SIREN equals company 7's padded SIREN; the other parameters
    // stand for what the user typed.
    host.Params = {{10010000190, same ? "012345678" : "987654321"}, {10010000100, "Anne Roux"}, {10010000150, "04 76"}, {10010000141, "PARIS"}};
    TExtras extras;
    // The reset wipes every parameter, so any value kept below can only come from Import keeping
    // the card.
    extras.OnReset = [&] { host.Params.clear(); };
    ASSERT_TRUE(d.Import(host, extras, 0));
    // The replacement notice appears in the question only when the SIREN differs, and only then is
    // the reset logged.
    EXPECT_EQ(question.contains(TImportIntoDossier::CardReplacedText(QStringLiteral("FORGES DU NORD"))), !same) << question.toStdString();
    EXPECT_EQ(extras.Log.contains(QStringLiteral("raz params")), !same);
    EXPECT_EQ(host.ParamValue(10010000100), same ? QStringLiteral("Anne Roux") : QString());
    EXPECT_EQ(host.ParamValue(10010000150), same ? QStringLiteral("04 76") : QString());
    EXPECT_EQ(host.Params[10010000141], QStringLiteral("BOURG")); // carried by the base
  }
}
