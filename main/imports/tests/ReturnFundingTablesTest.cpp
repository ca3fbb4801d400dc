// Two tax returns of one company with their 2054, 2055, 2056, 2057 and 2058-C, written as an
// EDI-TDFC interchange, imported by the window-less road into a dossier, then the dossier loaded
// on the models: the funding and cash-flow tables of the second year worked by hand, to the euro.
#include "main/dossier/DossierModels.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zelvane;

namespace {

const QString kProgram = QStringLiteral(ZELVANE_PROGRAM_DIR);

int Import(const QTemporaryDir& dir, const QStringList& arguments, QString& err) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("ZELVANE_IPC_DIR"), dir.filePath(QStringLiteral("ipc")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("ZELVANE_PROGRAM_DIR"));
  p.setProcessEnvironment(env);
  p.start(kProgram + QStringLiteral("/zvdossier"), QStringList{QStringLiteral("import")} + arguments);
  if (!p.waitForFinished(120000)) return -1;
  err = QString::fromUtf8(p.readAllStandardError());
  return p.exitCode();
}

imports::testing::TEdiAmount Box(const char* form, const char* box, long amount) {
  return {QString::fromLatin1(form), QString::fromLatin1(box), QString::number(amount < 0 ? -amount : amount), amount < 0};
}

// 2023: the opening balance sheet and a small income statement (result 40,000).
imports::testing::TEdiReturn Year2023() {
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  r.Closing = QStringLiteral("20231231");
  r.Amounts = {Box("2050", "AN", 100000), Box("2050", "AR", 500000), Box("2050", "AS", 200000), Box("2050", "AV", 10000),
               Box("2050", "BL", 60000),  Box("2050", "BR", 40000),  Box("2050", "BX", 150000), Box("2050", "CF", 8000),
               Box("2051", "DA", 200000), Box("2051", "DD", 20000),  Box("2051", "DG", 100000), Box("2051", "DI", 40000),
               Box("2051", "DK", 8000),   Box("2051", "DP", 20000),  Box("2051", "DU", 150000), Box("2051", "DX", 80000),
               Box("2051", "DY", 50000),  Box("2052", "FF", 800000), Box("2052", "FU", 760000)};
  return r;
}

// 2024: plant bought (80,000, of which 5,000 made in-house) and 10,000 of assets under
// construction moved to plant; plant of 30,000 gross, 24,000 depreciated, sold 9,000; a grant of
// 15,000 received, 3,000 of it taken to income (in HB); derogatory depreciation 4,000 charged and
// 1,000 written back; provisions for risks 6,000 charged and 5,000 written back, beside 7,000 of
// transfers of charges in FP; capital raised 50,000 with 10,000 of premium; dividends 30,000;
// borrowings 100,000, repayments 40,000.
imports::testing::TEdiReturn Year2024() {
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  r.Closing = QStringLiteral("20241231");
  r.Amounts = {
      // Balance sheet.
      Box("2050", "AN", 100000), Box("2050", "AR", 560000), Box("2050", "AS", 226000), Box("2050", "BL", 70000),
      Box("2050", "BR", 55000), Box("2050", "BX", 170000), Box("2050", "CF", 115000), Box("2051", "DA", 250000),
      Box("2051", "DB", 10000), Box("2051", "DD", 22000), Box("2051", "DG", 108000), Box("2051", "DI", 50000),
      Box("2051", "DJ", 12000), Box("2051", "DK", 11000), Box("2051", "DP", 21000), Box("2051", "DU", 210000),
      Box("2051", "DX", 95000), Box("2051", "DY", 55000),
      // Income statement.
      Box("2052", "FF", 900000), Box("2052", "FM", 15000), Box("2052", "FN", 5000), Box("2052", "FP", 12000),
      Box("2052", "FU", 300000), Box("2052", "FV", -10000), Box("2052", "FW", 150000), Box("2052", "FX", 15000),
      Box("2052", "FY", 250000), Box("2052", "FZ", 100000), Box("2052", "GA", 50000), Box("2052", "GD", 6000),
      Box("2052", "GR", 8000), Box("2053", "HB", 12000), Box("2053", "HC", 1000), Box("2053", "HF", 6000),
      Box("2053", "HG", 4000), Box("2053", "HK", 16000),
      // 2054: terrains, plant, assets under construction.
      Box("2054", "KG", 100000), Box("2054", "KS", 500000), Box("2054", "LH", 10000), Box("2054", "KU", 90000),
      Box("2054", "MY", 10000), Box("2054", "MJ", 30000), Box("2054", "LY", 100000), Box("2054", "MK", 560000),
      // 2055: plant.
      Box("2055", "PZ", 200000), Box("2055", "QA", 50000), Box("2055", "QB", 24000), Box("2055", "QC", 226000),
      // 2056: derogatory depreciation and other provisions for risks, with the totals the form gives.
      Box("2056", "3X", 8000), Box("2056", "3Z", 8000), Box("2056", "TM", 4000), Box("2056", "TS", 4000), Box("2056", "TN", 1000),
      Box("2056", "TT", 1000), Box("2056", "TO", 11000), Box("2056", "TU", 11000), Box("2056", "5V", 20000), Box("2056", "5Z", 20000),
      Box("2056", "5W", 6000), Box("2056", "TV", 6000), Box("2056", "5X", 5000), Box("2056", "TW", 5000), Box("2056", "5Y", 21000),
      Box("2056", "TX", 21000), Box("2056", "UE", 6000), Box("2056", "UF", 5000), Box("2056", "UJ", 4000), Box("2056", "UK", 1000),
      // 2057 and 2058-C.
      Box("2057", "VJ", 100000), Box("2057", "VK", 40000), Box("2058C", "ZE", 30000)};
  return r;
}

// A small company's two returns without 2054, 2055, 2056, VJ, VK nor ZE. 2023: plant 500,000
// gross, 200,000 depreciated; a grant of 18,000 (DJ); provisions for risks 20,000; borrowings
// 150,000; result 40,000.
imports::testing::TEdiReturn SmallYear2023() {
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("TOURNERIE DU VALROMEY");
  r.Closing = QStringLiteral("20231231");
  r.Amounts = {Box("2050", "AN", 100000), Box("2050", "AR", 500000), Box("2050", "AS", 200000), Box("2050", "AV", 10000),
               Box("2050", "BL", 60000),  Box("2050", "BR", 40000),  Box("2050", "BX", 150000), Box("2050", "CF", 26000),
               Box("2051", "DA", 200000), Box("2051", "DD", 20000),  Box("2051", "DG", 100000), Box("2051", "DI", 40000),
               Box("2051", "DJ", 18000),  Box("2051", "DK", 8000),   Box("2051", "DP", 20000),  Box("2051", "DU", 150000),
               Box("2051", "DX", 80000),  Box("2051", "DY", 50000),  Box("2052", "FF", 800000), Box("2052", "FU", 760000)};
  return r;
}

// 2024: plant bought 90,000; plant of 30,000 gross, 24,000 depreciated, sold 9,000; 6,000 of the
// grant taken to income (HB 15,000 = 9,000 + 6,000, DJ 18,000 to 12,000); depreciation 50,000 (GA),
// provisions for risks 6,000 (GD); FP the transfers of charges given (no write-back in it);
// dividends 20,000 (reserves 100,000 to 120,000); borrowings 150,000 to 180,000.
imports::testing::TEdiReturn SmallYear2024(long transfers, long cash) {
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("TOURNERIE DU VALROMEY");
  r.Closing = QStringLiteral("20241231");
  const long result = 34000 + transfers - 20000;
  r.Amounts = {Box("2050", "AN", 100000), Box("2050", "AR", 560000), Box("2050", "AS", 226000), Box("2050", "AV", 10000),
               Box("2050", "BL", 60000),  Box("2050", "BR", 40000),  Box("2050", "BX", 170000), Box("2050", "CF", cash),
               Box("2051", "DA", 200000), Box("2051", "DD", 20000),  Box("2051", "DG", 120000), Box("2051", "DI", result),
               Box("2051", "DJ", 12000),  Box("2051", "DK", 8000),   Box("2051", "DP", 26000),  Box("2051", "DU", 180000),
               Box("2051", "DX", 95000),  Box("2051", "DY", 55000),  Box("2052", "FF", 900000), Box("2052", "FP", transfers),
               Box("2052", "FU", 300000), Box("2052", "FW", 150000), Box("2052", "FX", 15000),  Box("2052", "FY", 250000),
               Box("2052", "FZ", 100000), Box("2052", "GA", 50000),  Box("2052", "GD", 6000),   Box("2052", "GR", 8000),
               Box("2053", "HB", 15000),  Box("2053", "HF", 6000),   Box("2053", "HK", 16000)};
  return r;
}

struct TRecalcBooks : dossier::IDossierServices {
  void Recalculate() override {
    for (const shared::TBookRef& b : shared::Books())
      if (b) b->RecalcAll();
  }
};

// The dossier on the models, recalculated as the main window does: its annual tables' sheet, or
// null when the models do not open.
sheet::TSheet* LoadAnnualTables(const QString& dossierFile) {
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  shared::Modules().NormalHistory = true;
  dossier::DossierState() = dossier::TDossierState{};
  static TRecalcBooks services;
  dossier::SetDossierServices(&services);
  dossier::DossierComments().Clear();
  if (dossier::OpenDossierModels(kProgram, true).isEmpty()) return nullptr;
  ui::TScriptedMessageSink sink;
  {
    ui::TMessageSinkScope scope(sink);
    dossier::TXmlZelvane x;
    x.FileName = dossierFile;
    x.LoadDossier();
  }
  dossier::DossierServices().Recalculate();
  sheet::TBook* book = shared::Books()[size_t(shared::biAnnual)].get();
  return book ? book->Workbook().FindSheet(QStringLiteral("Comptes annuels")) : nullptr;
}

} // namespace

TEST(ReturnFundingTables, SecondYearWorkedByHand) {
  text::TFormatSettingsScope format(text::FrenchFormatSettings());
  QTemporaryDir dir;
  const QString edi = dir.filePath(QStringLiteral("leman.edi"));
  {
    QFile f(edi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(imports::testing::TEdiWriter().Interchange({Year2023(), Year2024()}));
  }
  const QString out = dir.filePath(QStringLiteral("leman.zt7"));
  QString err;
  ASSERT_EQ(Import(dir, {edi, out, QStringLiteral("--return"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("-,2023,-")}, err), 0)
      << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("inconnue"))) << err.toStdString();
  ASSERT_EQ(Import(dir, {edi, out, QStringLiteral("--return"), QStringLiteral("2"), QStringLiteral("--years"), QStringLiteral("-,-,2024")}, err), 0)
      << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("inconnue"))) << err.toStdString();

  // The dossier on the models, recalculated as the main window does.
  sheet::TSheet* annual = LoadAnnualTables(out);
  ASSERT_TRUE(annual);
  const auto at = [&](const char* code) {
    for (int r = 1; r <= annual->LastRow(); ++r)
      if (annual->Text(r, annual->LastCol()) == QLatin1String(code)) return annual->Value(r, 2 + 2 * 3);
    throw std::runtime_error(code);
  };
  // Self-financing capacity: result 50,000 + charges 60,000 (GA, GD, HG) - write-backs 6,000
  // (2056: UF 5,000 and UK 1,000; the 7,000 of transfers of charges in FP stay) - HB 12,000 + HF
  // 6,000. Acquisitions 90,000 - 10,000 moved between posts; capital 50,000 + premium 10,000;
  // grants the change in DJ; dividends ZE; borrowings and repayments VJ and VK. The balance
  // sheet's working capital grows by 132,000: requirement 25,000, net treasury 107,000.
  const std::pair<const char*, double> lines[] = {
      {"401000", 50000},  {"402000", 60000},  {"403000", 6000},   {"404000", 12000},  {"405000", 6000},   {"406000", 98000},
      {"702000", 98000},  {"703000", 12000},  {"704000", 60000},  {"704500", 12000},  {"705000", 100000}, {"706000", 282000},
      {"708000", 80000},  {"709000", 30000},  {"709500", 0},      {"710000", 40000},  {"711000", 150000}, {"713000", 132000},
      {"714000", 25000},  {"715000", 0},      {"716000", 107000}, {"717000", 0},      {"801000", 98000},  {"802000", -25000},
      {"803000", 73000},  {"804000", -80000}, {"805000", 12000},  {"806000", -68000}, {"807000", 42000},  {"808000", 60000},
      {"809000", 102000}, {"811000", 107000}, {"812000", 8000},   {"813000", 115000}, {"814000", 0},
      // Break-even: activity 900,000 + 15,000 stored + 5,000 capitalised.
      {"951000", 920000}, {"952000", 290000}, {"953000", 630000}, {"954000", 567000}, {"955000", 828000}, {"956000", 324},
      {"957000", 92000}};
  for (const auto& [code, v] : lines) EXPECT_NEAR(at(code).AsNumber(), v, 0.005) << code;
  // The return gives every schedule: no line derived, no footnote number beside a figure.
  for (int r = 1; r <= annual->LastRow(); ++r)
    if (annual->Text(r, annual->LastCol()).startsWith(QLatin1Char('7'))) EXPECT_EQ(annual->Text(r, 3 + 2 * 3), QString()) << r;
  shared::ReleaseBooks();
  dossier::SetDossierServices(nullptr);
}

// The two returns of the small company, the tables of 2024 worked by hand. Sources the balance
// sheets give: change in gross fixed assets 670,000 - 610,000 = 60,000; book value sold 6,000 (HF);
// change in depreciation and provisions (226,000 - 200,000) + (26,000 - 20,000) = 32,000; charges
// 56,000 (GA + GD); dividends 40,000 - (120,000 - 100,000) = 20,000; borrowings + 30,000. The fall of
// DJ (6,000) is the grant taken to income inside HB: no grant received, the proceeds 15,000 - 6,000
// = 9,000.
//   FP 20,000: depreciation written back on the assets sold 56,000 - 20,000 - 32,000 = 4,000, so
//   acquisitions 60,000 + 6,000 + 4,000 = 70,000; result 34,000, capacity 34,000 + 56,000 - 20,000
//   - 15,000 + 6,000 = 61,000; working capital 156,000 - 146,000 = + 10,000 = treasury 26,000 to
//   36,000. Sources 61,000 + 9,000 + 30,000 = 100,000, uses 70,000 + 20,000 = 90,000. Footnotes:
//   acquisitions (1), dividends (2), borrowings (3).
//   FP 30,000 of transfers of charges: 56,000 - 30,000 - 32,000 = -6,000 is no depreciation
//   written back, so acquisitions 60,000 + 6,000 = 66,000 (the gross value sold no less than its
//   book value), and the write-backs the balance sheets imply 56,000 - 32,000 - 0 = 24,000 where
//   FP gave 30,000: capacity 44,000 + 56,000 - 24,000 - 15,000 + 6,000 = 67,000; working capital
//   + 20,000 (treasury 26,000 to 46,000). Sources 67,000 + 9,000 + 30,000 = 106,000, uses 66,000 +
//   20,000 = 86,000. Footnotes: acquisitions (1), write-backs (2), dividends (3), borrowings (4).
TEST(ReturnFundingTables, DerivedLinesFollowTheirFootnotes) {
  struct TCase {
    const char* Name;
    long Transfers, Cash;
    double Capacity, Acquisitions, Change;
    QStringList Notes;                              // the footnotes shown, in order
    std::vector<std::pair<const char*, int>> Marks; // a line and its footnote number
  };
  const TCase cases[] = {
      {"write-backs cover the depreciation of the assets sold", 20000, 36000, 61000, 70000, 10000,
       {"(1) Acquisitions calculées", "(2) Dividendes calculés", "(3) Emprunts et remboursements"},
       {{"708000", 1}, {"804000", 1}, {"702000", 0}, {"709000", 2}, {"807000", 2}, {"705000", 3}, {"808000", 3}}},
      {"transfers of charges within FP", 30000, 46000, 67000, 66000, 20000,
       {"(1) Acquisitions calculées", "(2) Reprises de la capacité", "(3) Dividendes calculés", "(4) Emprunts et remboursements"},
       {{"708000", 1}, {"804000", 1}, {"702000", 2}, {"801000", 2}, {"709000", 3}, {"807000", 3}, {"705000", 4}, {"808000", 4}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    text::TFormatSettingsScope format(text::FrenchFormatSettings());
    QTemporaryDir dir;
    const QString edi = dir.filePath(QStringLiteral("valromey.edi"));
    {
      QFile f(edi);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(imports::testing::TEdiWriter().Interchange({SmallYear2023(), SmallYear2024(c.Transfers, c.Cash)}));
    }
    const QString out = dir.filePath(QStringLiteral("valromey.zt7"));
    QString err;
    ASSERT_EQ(Import(dir, {edi, out, QStringLiteral("--return"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("-,2023,-")}, err), 0)
        << err.toStdString();
    ASSERT_EQ(Import(dir, {edi, out, QStringLiteral("--return"), QStringLiteral("2"), QStringLiteral("--years"), QStringLiteral("-,-,2024")}, err), 0)
        << err.toStdString();

    sheet::TSheet* annual = LoadAnnualTables(out);
    ASSERT_TRUE(annual);
    const auto row = [&](const char* code) {
      for (int r = 1; r <= annual->LastRow(); ++r)
        if (annual->Text(r, annual->LastCol()) == QLatin1String(code)) return r;
      throw std::runtime_error(code);
    };
    const auto at = [&](const char* code) { return annual->Value(row(code), 2 + 2 * 3).AsNumber(); };
    const double sources = c.Capacity + 9000 + 30000, uses = c.Acquisitions + 20000;
    const std::pair<const char*, double> lines[] = {
        {"702000", c.Capacity}, {"703000", 9000},   {"704000", 0},    {"704500", 0},       {"705000", 30000},
        {"706000", sources},    {"708000", c.Acquisitions}, {"709000", 20000}, {"709500", 0}, {"710000", 0},
        {"711000", uses},       {"713000", c.Change}, {"714000", 0},  {"715000", 0},       {"716000", c.Change},
        {"717000", 0},          {"801000", c.Capacity}, {"804000", -c.Acquisitions}, {"805000", 9000},
        {"807000", -20000},     {"808000", 30000},  {"811000", c.Change}, {"814000", 0}};
    for (const auto& [code, v] : lines) EXPECT_NEAR(at(code), v, 0.005) << code;
    for (const auto& [code, n] : c.Marks)
      EXPECT_EQ(annual->Text(row(code), 3 + 2 * 3), n ? QStringLiteral("(%1)").arg(n) : QString()) << code;
    // Below the funding table, the footnotes shown read in order from (1).
    const int level = [&] {
      for (int col = 1; col <= annual->LastCol(); ++col)
        if (annual->Text(annual->LastRow(), col) == QLatin1String("24000")) return col;
      return 0;
    }();
    ASSERT_GT(level, 0);
    QStringList shown;
    for (int r = row("718000"); r <= row("718300"); ++r)
      if (annual->Value(r, level).AsNumber() != -1) shown << annual->Text(r, 1);
    ASSERT_EQ(shown.size(), c.Notes.size()) << shown.join(u'\n').toStdString();
    for (int i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i].startsWith(c.Notes[i])) << shown[i].toStdString();
    shared::ReleaseBooks();
    dossier::SetDossierServices(nullptr);
  }
}
