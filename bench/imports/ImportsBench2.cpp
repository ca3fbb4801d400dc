// Imports: a 1 MB vendor export, a 1 MB interchange of about 25 returns, expert.xml of the real
// annual model, the hand-off to a running endpoint and a BEIC database company of three years.
#include "main/dossier/DossierModels.h"
#include "main/imports/AccountFileReaders.h"
#include "main/imports/BeicDatabase.h"
#include "main/imports/TdfcParser.h"
#include "main/imports/VendorExport.h"
#include "main/imports/tool/ImportTool.h"
#include "main/imports/tests/CompanyLoadFixture.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/window/commands/ExpertBridge.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/ExpertPacket.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;
using namespace zelvane::imports;

namespace {

// Builds a vendor export of just over 1 MiB: two header lines (name, then three closing dates),
// then one row per code. The size is tested before each row is added, so the last row pushes it
// past 1 << 20 bytes. Row i reads "Ci", 3i, 2i, i; for example, i = 4 gives "C4","12","8","4".
QByteArray VendorExport() {
  QByteArray data = "\"NOM\",\"SOCIETE\"\n\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n";
  for (int i = 0; data.size() < (1 << 20); ++i)
    data += "\"C" + QByteArray::number(i) + "\",\"" + QByteArray::number(i * 3) + "\",\"" + QByteArray::number(i * 2) + "\",\"" +
            QByteArray::number(i) + "\"\n";
  return data;
}

// Builds 25 returns of 560 amounts each and writes them as one interchange. Amount i goes to form
// 205(i % 8), under a two-letter box made from (i / 26) % 26 and i % 26, with the value i × 7.5.
// For example, i = 27 gives form 2053, box "BB", value 202.5.
QByteArray Interchange() {
  QList<testing::TEdiReturn> returns;
  for (int r = 0; r < 25; ++r) {
    testing::TEdiReturn ret;
    ret.Name = QStringLiteral("SOCIETE %1").arg(r);
    for (int i = 0; i < 560; ++i)
      ret.Amounts.append({QStringLiteral("205%1").arg(i % 8), QStringLiteral("%1%2").arg(QChar(u'A' + i / 26 % 26)).arg(QChar(u'A' + i % 26)),
                          QString::number(i * 7.5)});
    returns << ret;
  }
  return testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange(returns);
}

// The export is built once, outside the timed loop. Every read gets the same dictionary, and
// throughput is reported against the export's byte size.
void BM_ReadVendorExport(benchmark::State& state) {
  const QByteArray data = VendorExport();
  TImportDictionary d;
  for (auto _ : state) ReadVendorExportText(data, d);
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ReadVendorExport)->Unit(benchmark::kMillisecond);

void BM_ParseInterchange(benchmark::State& state) {
  const QByteArray data = Interchange();
  // Loading the interchange happens inside the loop, so both the split into messages and the parse
  // of each message are timed.
  for (auto _ : state) {
    TEdiInterchange x;
    x.LoadData(data, QStringLiteral("bench.edi"));
    for (int i = 0; i < x.Count(); ++i) {
      // Each message gets a fresh parser, so no parsed state carries from one return to the next.
      // DoNotOptimize on the result's size keeps the parse from being dropped.
      TTDFC_Parseur p(QString(), false);
      benchmark::DoNotOptimize(x.ParseMessage(i, p).size());
    }
  }
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ParseInterchange)->Unit(benchmark::kMillisecond);

void BM_WriteExpertXml(benchmark::State& state) {
  // The module set is reset to a default-built value before the real models are opened from the
  // program folder, so the models open with default module settings.
  shared::Modules() = shared::TModules{};
  dossier::OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), true);
  const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision);
  const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
  // Every open book is fully recalculated once before timing, so each iteration measures only the
  // XML write. Books that are absent are skipped here and passed on as null below.
  for (const shared::TBookRef& b : shared::Books())
    if (b) b->RecalcAll();
  QTemporaryDir dir;
  const shared::TExpertPacketBooks books{forecast ? &forecast->Workbook() : nullptr, annual ? &annual->Workbook() : nullptr, true, true};
  QString error;
  shared::TExpertPacketResult result;
  // Each iteration writes to the same path in the temporary folder. The rows counter comes from
  // the last write, and the books are released once the loop ends.
  for (auto _ : state)
    if (!shared::WriteExpertXml(dir.filePath(QStringLiteral("expert.xml")), books, error, &result)) state.SkipWithError("not written");
  state.counters["rows"] = result.Rows;
  shared::ReleaseBooks();
}
BENCHMARK(BM_WriteExpertXml)->Unit(benchmark::kMillisecond);

void BM_SendDossierToExpert(benchmark::State& state) {
  // An endpoint registered under the expert window class gives the hand-off a running window to
  // find. Its handler answers 1 to every message.
  ipc::TWindowEndpoint endpoint(QLatin1String(app::kExpertWindowClass));
  endpoint.SetHandler([](const ipc::TMessage&) { return ipc::LRESULT(1); });
  QTemporaryDir dir;
  app::TExpertBridgeHost host;
  host.ExchangeFolder = dir.path();
  host.ProgramFolder = dir.path();
  // The host's hooks keep the hand-off inside this process: the XML is an expert packet built from
  // empty input, messages and traces are discarded, and Start returns 0 without launching
  // anything.
  host.WriteXml = [](const QString& path, QString& error) {
    shared::TExpertXmlDocument doc;
    shared::BuildExpertPacket(doc, {});
    return doc.Save(path, error);
  };
  host.ShowMessage = host.Trace = [](const QString&) {};
  host.Start = [](const QString&, const QStringList&, const QString&) { return qint64(0); };
  for (auto _ : state) {
    app::SendDossierToExpert(host);
    // Pending events are processed in each iteration, so any delivery the hand-off queues is
    // counted in that iteration's time.
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SendDossierToExpert)->Unit(benchmark::kMillisecond);

// Extras whose hooks do nothing and whose VendorMode answers false, so the import runs without
// windows, bulk-update switches or parameter resets.
class TBenchExtras : public IImportExtras {
public:
  bool VendorMode() override { return false; }
  void ResetDossierParams() override {}
  void SetBulkUpdate(bool) override {}
  void ShowVendorWindow() override {}
  void CheckMultiCompany() override {}
  void Trace(const QString&) override {}
};

void BM_BeicDatabaseImport(benchmark::State& state) {
  using mdb::TMdbKind;
  // Three in-memory tables: one company with key 1, its financial products filled in below, and an
  // elements table that has a key column and no rows.
  mdb::TMdbTable societe{"T_SOCIETE", {{"SO_CLE", TMdbKind::Number}, {"SO_L_RAI_SOC1", TMdbKind::Text}}, {{"1", "SOCIETE"}}};
  mdb::TMdbTable produits{"T_PRODUIT_FIN",
                          {{"PF_SO_CLE", TMdbKind::Number}, {"PF_D_A4M2", TMdbKind::Text}, {"PF_C_MONTANT", TMdbKind::Text},
                           {"PF_MT_COL1", TMdbKind::Number}, {"PF_MT_COL2", TMdbKind::Number}, {"PF_MT_COL3", TMdbKind::Number}},
                          {}};
  testing::TFakeLoadHost host;
  host.Last = 750;
  // Every confirmation the import asks for is answered yes.
  host.OkCancel = [](const QString&) { return true; };
  // Sets 200 two-letter codes on the host, "AA" to "HR" (i = 199 gives 'A'+7, 'A'+17), at 20, 23,
  // … 617. Each code gets one product row per closing month for company 1, with amounts i, 1 and i
  // − 1. For example, i = 5 ("AF") gives 5, 1, 4.
  for (int i = 0; i < 200; ++i) {
    const QString code = QStringLiteral("%1%2").arg(QChar(u'A' + i / 26)).arg(QChar(u'A' + i % 26));
    host.Code(20 + 3 * i, code);
    for (const char* year : {"202112", "202212", "202312"})
      produits.Rows.push_back({"1", year, code, QString::number(i), "1", QString::number(i - 1)});
  }
  mdb::TMdbTable elements{"T_ELEMENT_FIN", {{"EF_SO_CLE", TMdbKind::Number}}, {}};
  TBeicDatabase d;
  d.SetTables(std::move(societe), std::move(produits), std::move(elements), QStringLiteral("bench.mdb"));
  TBenchExtras extras;
  for (auto _ : state) d.Import(host, extras, 0);
  // This is a fixed count, 200 codes × 3 years of product rows, not a figure read back from the
  // import.
  state.counters["amounts"] = 600;
}
BENCHMARK(BM_BeicDatabaseImport)->Unit(benchmark::kMillisecond);

} // namespace


// From OK to the end of the load's finish, three years of a vendor export into the real models,
// through the windowless host of the dossier tool.
namespace {
// A new dossier on the real models with the dossier tool's host and extras.
struct TWindowless {
  // Sink collects whatever the tool's host and extras write to Err. It is declared before Err, so
  // it is built before the stream is bound to it.
  QString Sink;
  QTextStream Err{&Sink};
  std::unique_ptr<ICompanyLoadHost> Host;
  std::unique_ptr<IImportExtras> Extras;
  TWindowless() {
    // The new dossier on the real models is opened first. Then the host and extras are made, both
    // reporting to Err.
    imports::OpenNewDossier(QStringLiteral(ZELVANE_PROGRAM_DIR), true);
    Host = imports::NewToolHost(Err);
    Extras = imports::NewToolExtras(Err);
  }
};

void BM_ImportIntoDossierWindowless(benchmark::State& state) {
  TWindowless tool;
  const auto& host = tool.Host;
  const auto& extras = tool.Extras;
  TImportDictionary d;
  // Three header lines (name, closings 2023 to 2021, twelve months each) and 36 codes, each with
  // 300, 200 and 100 for the three years. The export is read and its years preselected once,
  // outside the timed loop.
  QByteArray data = "\"NOM\",\"SOCIETE\"\n\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n\"MOIS\",\"12\",\"12\",\"12\"\n";
  for (const char* code : {"AA", "AB", "AC", "AD", "AE", "AF", "AG", "AH", "AI", "AJ", "AK", "AL", "AM", "AN", "AO", "AP", "FA", "FB",
                           "FC", "FD", "FE", "FF", "FG", "FH", "FI", "FJ", "FK", "FL", "FM", "FN", "FO", "FP", "FQ", "FR", "FS", "FT"})
    data += "\"" + QByteArray(code) + "\",\"300\",\"200\",\"100\"\n";
  ReadVendorExportText(data, d);
  const TFileInfos infos = ReadFileInfos(d);
  TImportChoice choice;
  choice.Items = PreselectYears(infos);
  choice.Dates = infos.Dates;
  choice.Nom = infos.Nom;
  // Each iteration builds a new import and runs the same choice into the same dossier. The books
  // are released only after the last iteration.
  for (auto _ : state) TImportIntoDossier(*host, *extras, d).Run(choice, true);
  shared::ReleaseBooks();
}
BENCHMARK(BM_ImportIntoDossierWindowless)->Unit(benchmark::kMillisecond);
} // namespace

// Two returns of one company, of the 2024 and the 2025 editions, each of every box of 2050 to
// 2057, placed by their edition into the real normal history through the windowless host: the
// store of each return, their words merged, the import, the totals checked and the notes written.
namespace {
void BM_ImportReturnsIntoDossier(benchmark::State& state) {
  TWindowless tool;
  const auto& host = tool.Host;
  const auto& extras = tool.Extras;
  QList<testing::TEdiReturn> returns;
  // Two returns, closing 2025 then 2024, of 832 amounts each. Amount i goes to form 205(i % 8),
  // with box letters taken from i / 8, so each of the 104 boxes "AA" to "DZ" appears once in every
  // form. For example, i = 9 gives form 2051, box "AB", value 27.
  for (const char* closing : {"20251231", "20241231"}) {
    testing::TEdiReturn r;
    r.Closing = QLatin1String(closing);
    for (int i = 0; i < 8 * 26 * 4; ++i)
      r.Amounts.append({QStringLiteral("205%1").arg(i % 8), QStringLiteral("%1%2").arg(QChar(u'A' + i / 8 / 26 % 26)).arg(QChar(u'A' + i / 8 % 26)),
                        QString::number(i * 3)});
    returns << r;
  }
  TEdiInterchange interchange;
  // The interchange is loaded and the history's return mapping is built once. Only the parse,
  // store, merge, import and finishing steps below are timed.
  interchange.LoadData(testing::TEdiWriter().Interchange(returns), QStringLiteral("bench.edi"));
  sheet::TBook& history = *shared::GetBookByIndex(shared::biHistory);
  const auto mapping = ReturnMapping(history, false);
  for (auto _ : state) {
    QList<TImportDictionary> each;
    // Each return has its own dictionary and store, indexed in message order, and each message is
    // parsed by a fresh parser before it is stored.
    std::vector<TReturnStore> stores(2);
    for (int i = 0; i < 2; ++i) {
      TTDFC_Parseur parser(QString(), false);
      interchange.ParseMessage(i, parser);
      each.append(TImportDictionary());
      StoreReturn(parser, mapping, each.last(), stores[std::size_t(i)]);
    }
    TImportDictionary d;
    MergeReturnWords(each, d);
    const TFileInfos infos = ReadFileInfos(d);
    TImportChoice choice;
    choice.Items = PreselectYears(infos);
    choice.Dates = infos.Dates;
    choice.Nom = infos.Nom;
    TImportIntoDossier(*host, *extras, d).Run(choice, true);
    // Word(c) is used as a 1-based return number here. A positive word for column c picks
    // stores[Word(c) − 1], and the history column passed is c + 1. A column whose word is not
    // positive gets no finishing.
    for (int c = 0; c < 3; ++c)
      if (choice.Word(c) > 0) benchmark::DoNotOptimize(FinishReturnColumn(history, c + 1, choice.DateText(c), stores[std::size_t(choice.Word(c) - 1)]).size());
  }
  shared::ReleaseBooks();
}
BENCHMARK(BM_ImportReturnsIntoDossier)->Unit(benchmark::kMillisecond);
} // namespace
