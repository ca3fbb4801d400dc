// The shipped example dossiers: they load on the built models with every code known, every
#include "main/dossier/tests/DossierTestSupport.h"
// history check at zero, and the normal and simplified forms give the same figures.
#include "main/dossier/DossierModels.h"
#include "main/params/DossierParams.h"
#include "main/shell/workbook/CurrencyList.h"
#include "main/dossier/ExampleDossier.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

using zelvane::dossier::test::kProgramDir;
const QString kExamples = kProgramDir + QStringLiteral("/Dossiers exemples");

// The history amounts of a loaded example, by row code and column 1..3.
std::map<QString, std::array<double, 3>> LoadExample(const QString& file, bool normal, ui::TScriptedMessageSink& sink) {
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  shared::Modules().NormalHistory = normal;
  DossierState() = TDossierState{};
  // The books' own recalculation stands for the main window's.
  static struct TRecalcBooks : IDossierServices {
    void Recalculate() override {
      for (const shared::TBookRef& b : shared::Books())
        if (b) b->RecalcAll();
    }
  } services;
  SetDossierServices(&services);
  DossierComments().Clear();
  std::map<QString, std::array<double, 3>> amounts;
  if (OpenDossierModels(kProgramDir, normal).isEmpty()) return amounts;
  ui::TMessageSinkScope scope(sink);
  TXmlZelvane x;
  x.FileName = file;
  x.LoadDossier();
  DossierServices().Recalculate();
  sheet::TBook* h = shared::Books()[shared::biHistory].get();
  h->SetSheet(1);
  for (const char* code : {"401000", "442000", "443000", "456000", "520000", "606000", "708000", "901000", "902000",
                           "903000", "904000", "904500", "905000"}) {
    const int row = shared::FindCodeRow(h, QString::fromLatin1(code));
    for (int c = 0; c < 3; ++c) amounts[QString::fromLatin1(code)][size_t(c)] = row > 0 ? h->Number(1, row, 3 + c) : -1;
  }
  return amounts;
}

TEST(ExampleDossiers, LoadWithEveryCodeKnownAndEveryCheckAtZero) {
  text::TFormatSettingsScope format(text::FrenchFormatSettings());
  const QStringList files = QDir(kExamples).entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "examples not built";
  ASSERT_EQ(files.size(), 2);
  std::map<QString, std::array<double, 3>> byVariant[2];
  for (const bool normal : {true, false}) {
    const QString file = kExamples + u'/' + files.at(normal ? 0 : 1);
    SCOPED_TRACE(file.toStdString());
    ui::TScriptedMessageSink sink;
    const auto amounts = LoadExample(file, normal, sink);
    ASSERT_FALSE(amounts.empty());
    for (const auto& r : sink.Requests) ADD_FAILURE() << "message while loading: " << r.text.toStdString();
    EXPECT_TRUE(DossierState().Name.startsWith("Exemple - Ateliers Vellorin"));
    EXPECT_TRUE(shared::SharedTexts().DossierComments.contains("fictive"));
    for (const char* check : {"901000", "902000", "903000", "904000", "904500", "905000"})
      for (int c = 0; c < 3; ++c) EXPECT_EQ(amounts.at(check)[size_t(c)], 0) << check << " column " << c + 1;
    EXPECT_GT(amounts.at("401000")[2], amounts.at("401000")[0]);
    if (normal) {
      // Three scenarios, treasury and valuation: their modules and a typed cell of each.
      const shared::TModules& m = shared::Modules();
      EXPECT_TRUE(m.ForecastModule && m.TreasuryModule && m.ValuationModule);
      const auto cell = [](shared::TBookIndex index, const char* sheet, const char* row, const char* col) {
        sheet::TBook* b = shared::Books()[size_t(index)].get();
        if (!b) return -1.0;
        const int s = shared::FindSheetIndexNoCase(b, QString::fromUtf8(sheet));
        b->SetSheet(s);
        return b->Number(s, shared::FindCodeRow(b, QString::fromLatin1(row)), shared::FindCodeColumn(b, QString::fromLatin1(col)));
      };
      EXPECT_EQ(cell(shared::biDecision, "Composantes", "110100", "7000"), 1350);
      EXPECT_EQ(cell(shared::biTreasury, "Trésorerie", "45100", "11000"), 20000);
      EXPECT_EQ(cell(shared::biValuation, "RisqueEntreprise", "10000", "3000"), 2);
      // The valuation worked again by hand from the model's inputs: cost of equity 3 % + 1 × 6 % +
      // 2 % + 2.5 %, debt after tax 3 %, net debt 312,000 - 24,000 - 60,000; the free cash flows
      // take the change in working capital on the year before (the first year's on 2024's, the
      // impairment of the current assets kept in the forecast's). The forecast's existing depreciation
      // and its credit and stock days, left empty, are 2024's.
      const struct {
        const char *Sheet, *Row;
        double Value, Within;
      } figures[] = {{"CmpcWacc", "10000", 0.135, 1e-12},          {"Données", "9000", 228000, 1e-6},
                     {"PatrimonialAncAncc", "13000", 492000, 0.5}, {"AutresCapitalisations", "12000", 667938, 0.5},
                     {"Multiples", "13000", 1000000, 0.5},         {"MéthodesMixtes", "12000", 579969, 0.5},
                     {"DiscountedFCF", "15000", 1618618, 0.5},     {"CmpcWacc", "20000", 0.1220, 0.00005},
                     {"CCEF", "12000", 1154223, 0.5}};
      for (const auto& f : figures) EXPECT_NEAR(cell(shared::biValuation, f.Sheet, f.Row, "3000"), f.Value, f.Within) << f.Sheet << " " << f.Row;
    }
    byVariant[normal ? 0 : 1] = amounts;
  }
  for (const char* code : {"401000", "442000", "443000", "520000", "606000"})
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(byVariant[0].at(code)[size_t(c)], byVariant[1].at(code)[size_t(c)], 1e-6) << code << " column " << c + 1;
  shared::ReleaseBooks();
}

TEST(ExampleDossiers, SourceErrorsNameTheLine) {
  QTemporaryDir dir;
  struct Case {
    const char* text;
    const char* said;
  } cases[] = {{"box ZZ9 1 2 3\n", "x.zex:1 : case inconnue ZZ9"},
               {"# comment\ncode 123 1\n", "x.zex:2 : code inconnu 123"},
               {"param 99 \"x\"\n", "x.zex:1 : paramètre inconnu 99"},
               {"cell decis.ztw Nulle 1 2 3\n", "x.zex:1 : feuille inconnue"},
               {"frobnicate\n", "x.zex:1 : ligne incomprise"},
               {"include absent.zex\n", "absent.zex"}};
  if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
  for (const Case& c : cases) {
    QFile f(dir.filePath("x.zex"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    f.close();
    QString error;
    EXPECT_FALSE(TExampleDossier::Write(dir.filePath("x.zex"), kProgramDir, dir.filePath("x.zt7"), error)) << c.text;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.zt7")));
  }
  EXPECT_EQ(TExampleDossier::Tokens(R"(param 1 "a ""b"" c" # note)"), (QStringList{"param", "1", "a \"b\" c"}));
  shared::ReleaseBooks();
}

} // namespace

// The forecast, the annual tables, the treasury and the valuation of the normal example hold
// together: every balance sheet balances, the funding and cash-flow tables meet the change in net
// treasury, each seasonality year totals 100 %, month 12 of the treasury is the forecast's net
// treasury plus the flows typed only in the treasury, and no book shows an error value.
TEST(ExampleDossiers, ForecastTreasuryAndValuationHoldTogether) {
  text::TFormatSettingsScope format(text::FrenchFormatSettings());
  const QStringList files = QDir(kExamples).entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "examples not built";
  ui::TScriptedMessageSink sink;
  ASSERT_FALSE(LoadExample(kExamples + u'/' + files.at(0), true, sink).empty());
  const auto sheetOf = [](shared::TBookIndex index, const char* name) -> sheet::TSheet& {
    sheet::TBook* b = shared::Books()[size_t(index)].get();
    if (!b) throw std::runtime_error("book not open");
    sheet::TSheet* s = b->Workbook().FindSheet(QString::fromUtf8(name));
    if (!s) throw std::runtime_error(name);
    return *s;
  };
  const auto rowOf = [](const sheet::TSheet& s, const char* code) {
    for (int r = 1; r <= s.LastRow(); ++r)
      if (s.Text(r, s.LastCol()) == QLatin1String(code)) return r;
    throw std::runtime_error(code);
  };
  sheet::TSheet& forecast = sheetOf(shared::biDecision, "Résultats");
  for (int column = 1; column <= 5; column += 2)
    EXPECT_NEAR(forecast.Number(rowOf(forecast, "901000"), 2 + column), 0, 0.005) << "forecast column " << column;
  sheet::TSheet& annual = sheetOf(shared::biAnnual, "Comptes annuels");
  const auto annualAt = [&](const char* code, int period) { return annual.Number(rowOf(annual, code), 2 + 2 * period); };
  for (int period = 2; period <= 6; ++period) {
    EXPECT_GT(annualAt("510000", period), 0) << period;
    EXPECT_NEAR(annualAt("510000", period), annualAt("521000", period), 0.01) << period;
    // The forecast's flows come from its own rows: both tables meet the change in net treasury.
    if (period >= 4) EXPECT_NEAR(annualAt("717000", period), 0, 0.01) << period;
    EXPECT_NEAR(annualAt("813000", period) - annualAt("812000", period), annualAt("811000", period) - annualAt("814000", period), 0.01)
        << period;
    EXPECT_NEAR(annualAt("814000", period), annualAt("717000", period), 0.01) << period;
  }
  sheet::TSheet& seasons = sheetOf(shared::biTreasury, "Saisonnalité");
  for (const int total : {27, 42, 57}) EXPECT_NEAR(seasons.Number(total, 3), 1, 1e-9) << total;
  sheet::TSheet& treasury = sheetOf(shared::biTreasury, "Trésorerie");
  const auto month = [&](const char* code, int m) { return treasury.Number(rowOf(treasury, code), 8 + m); };
  // The flows typed in the plan reach the forecast balance sheet: month 12 is its net treasury.
  double typed = 0;
  for (int m = 1; m <= 12; ++m)
    typed += month("45100", m) + month("45200", m) + month("45300", m) - month("46100", m) - month("46200", m) - month("46300", m);
  EXPECT_NE(typed, 0);
  const int column = int(month("170000", 1));
  ASSERT_GE(column, 1);
  EXPECT_NEAR(month("54000", 12), forecast.Number(rowOf(forecast, "716000"), 2 + column) * month("167000", 1), 0.01);
  for (const shared::TBookRef& b : shared::Books()) {
    if (!b) continue;
    const sheet::TWorkbook& w = b->Workbook();
    for (int i = 1; i <= w.SheetCount(); ++i) {
      const sheet::TSheet& s = w.Sheet(i);
      for (int c = 1; c <= s.LastCol(); ++c)
        for (int r = 1; r <= s.LastRow(); ++r)
          if (s.HasFormula(r, c) && s.Value(r, c).IsError())
            ADD_FAILURE() << w.Name().toStdString() << " " << s.Name().toStdString() << " R" << r << "C" << c << " "
                          << s.Formula(r, c).toStdString();
    }
  }
  shared::ReleaseBooks();
}

// The example's history years 2 and 3 worked by hand from its boxes, every line of the funding
// and cash-flow tables to the euro. The example carries its schedules, so nothing is derived:
// acquisitions 114,600 / 121,200 (2054: the change in gross 82,000 plus the disposals at gross
// value 32,600 / 39,200); the write-backs of the 2056 (UF 1,900 / 2,300, FP's rest being transfers
// of charges), so the capacity is 105,600 + 70,400 - 1,900 - 8,800 + 6,600 = 171,900 and 115,200 +
// 76,800 - 2,300 - 9,600 + 7,200 = 187,300; the capital rises by 10,000 in cash; dividends ZE
// 74,600 / 84,200; borrowings VJ 60,000 / 65,000 and repayments VK 37,000 / 42,000. The sources
// less the uses meet the balance sheet's change in working capital (24,500 = requirement 20,500 +
// net treasury 4,000).
TEST(ExampleDossiers, FundingAndCashFlowTablesWorkedByHand) {
  text::TFormatSettingsScope format(text::FrenchFormatSettings());
  const QStringList files = QDir(kExamples).entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "examples not built";
  ui::TScriptedMessageSink sink;
  ASSERT_FALSE(LoadExample(kExamples + u'/' + files.at(0), true, sink).empty());
  sheet::TBook* book = shared::Books()[size_t(shared::biAnnual)].get();
  ASSERT_TRUE(book);
  sheet::TSheet* annual = book->Workbook().FindSheet(QStringLiteral("Comptes annuels"));
  ASSERT_TRUE(annual);
  const auto at = [&](const char* code, int period) {
    for (int r = 1; r <= annual->LastRow(); ++r)
      if (annual->Text(r, annual->LastCol()) == QLatin1String(code)) return annual->Value(r, 2 + 2 * period);
    throw std::runtime_error(code);
  };
  struct TLine {
    const char* Code;
    double Year2, Year3;
  };
  const TLine lines[] = {
      // Funding table.
      {"702000", 171900, 187300}, {"703000", 8800, 9600}, {"704000", 10000, 10000}, {"704500", 0, 0}, {"705000", 60000, 65000},
      {"706000", 250700, 271900}, {"708000", 114600, 121200}, {"709000", 74600, 84200}, {"709500", 0, 0}, {"710000", 37000, 42000},
      {"711000", 226200, 247400}, {"713000", 24500, 24500}, {"714000", 19000, 19000}, {"715000", 1500, 1500}, {"716000", 4000, 4000},
      {"717000", 0, 0},
      // Cash-flow table.
      {"801000", 171900, 187300}, {"802000", -20500, -20500}, {"803000", 151400, 166800}, {"804000", -114600, -121200},
      {"805000", 8800, 9600}, {"806000", -105800, -111600}, {"807000", -64600, -74200}, {"808000", 23000, 23000},
      {"809000", -41600, -51200}, {"811000", 4000, 4000}, {"812000", 40000, 44000}, {"813000", 44000, 48000}, {"814000", 0, 0},
      // Self-financing capacity and break-even of the year: activity with the production stored.
      {"406000", 171900, 187300}, {"951000", 1111000, 1212000}, {"952000", 324500, 354000}, {"953000", 786500, 858000},
      {"954000", 650100, 709200}};
  for (const TLine& l : lines) {
    EXPECT_NEAR(at(l.Code, 2).AsNumber(), l.Year2, 0.005) << l.Code;
    EXPECT_NEAR(at(l.Code, 3).AsNumber(), l.Year3, 0.005) << l.Code;
  }
  // Nothing before the first year; no line derived, so no footnote number beside any figure.
  EXPECT_EQ(at("717000", 1).AsNumber(), 0);
  for (int period : {2, 3})
    for (const char* code : {"702000", "705000", "708000", "709000", "710000"})
      for (int r = 1; r <= annual->LastRow(); ++r)
        if (annual->Text(r, annual->LastCol()) == QLatin1String(code)) EXPECT_EQ(annual->Text(r, 3 + 2 * period), QString()) << code << period;
  // Dead point on the twelve months of the year.
  EXPECT_NEAR(at("956000", 2).AsNumber(), 650100.0 / 786500 * 360, 1e-9);
  shared::ReleaseBooks();
}

// Column currencies are stored as code, then label. A dossier saved with the label where the code
// now stands and the symbol where the label stands loads with the same currencies in their places;
// texts that are no entry of the list, or already in place, stay as they were.
TEST(ExampleDossiers, CurrencyTextsOfTheOldLayoutLoadInTheirPlaces) {
  text::TFormatSettingsScope format(text::FrenchFormatSettings());
  const QStringList files = QDir(kExamples).entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "examples not built";
  // The program's currency list, whatever an earlier test left in it.
  QString error;
  ASSERT_TRUE(app::Currencies().Load(kProgramDir + QStringLiteral("/devises.xml"), error)) << error.toStdString();
  ui::TScriptedMessageSink sink;
  ASSERT_FALSE(LoadExample(kExamples + u'/' + files.at(0), true, sink).empty());
  struct TCase {
    qint64 Code; // the code's place; the label's is given below
    qint64 LabelCode;
    const char* StoredFirst;
    const char* StoredSecond;
    const char* LoadedFirst;
    const char* LoadedSecond;
  } cases[] = {
      {10010004630, 10010004810, "Franc français", "FRF", "FRF", "Franc français"}, // old layout, entry column 1
      {10010004870, 10010005060, "Euro", "EUR", "EUR", "Euro"},                     // old layout, result currency
      {10010004640, 10010004820, "EUR", "Euro", "EUR", "Euro"},                     // already code, then label
      {10010004650, 10010004830, "Monnaie locale", "ML", "Monnaie locale", "ML"},   // no entry of the list
      {10010004880, 10010005070, "Euro", "FRF", "Euro", "FRF"},                     // a label and another's symbol
      {10010004660, 10010004840, "", "", "", ""},
  };
  for (const TCase& c : cases) {
    params::SetParamValue(QString::number(c.Code), QString::fromUtf8(c.StoredFirst));
    params::SetParamValue(QString::number(c.LabelCode), QString::fromUtf8(c.StoredSecond));
  }
  QTemporaryDir dir;
  TXmlZelvane saved;
  saved.FileName = dir.filePath(QStringLiteral("ancien.zt7"));
  ASSERT_TRUE(saved.SaveDossier());
  ASSERT_FALSE(LoadExample(saved.FileName, true, sink).empty());
  for (const TCase& c : cases) {
    EXPECT_EQ(params::GetParamValue(QString::number(c.Code)), QString::fromUtf8(c.LoadedFirst)) << c.Code;
    EXPECT_EQ(params::GetParamValue(QString::number(c.LabelCode)), QString::fromUtf8(c.LoadedSecond)) << c.LabelCode;
  }
}
