// Company data sources: the load of three years through the vendor database's query access, from
// the sources' opening to the end of the common end of load, beside the company load of the same
// tables in the same run; and one year's query of every history code.
#include "main/dossier/RAZZelvane.h"
#include "main/imports/CGAObj.h"
#include "main/imports/ImportIntoDossier.h"
#include "main/imports/KorvaObj.h"
#include "main/imports/VendorExport.h"
#include "main/imports/UlmexExport.h"
#include "main/imports/SourceLoad.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/imports/forms/SourceRequests.h"
#include "main/imports/tests/ConvertedStore.h"
#include "main/shell/ShellFlags.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/vendor/VendorStore.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace zelvane;

namespace {

// The program's application (made by its main).
QApplication& App() { return *qApp; }

// The main window with its history model; one company carrying every vendor code of it.
struct TSources {
  // The temporary root for the config folder, the data folder and the converted vendor store. It
  // lives as long as the fixture.
  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
  dossier::TResetServices Services;
  std::unique_ptr<app::TZelvaneHistPrev> Main;
  QStringList HistCodes;
  // Counts every history code, including those left out of the company, and also serves as the
  // position from which each kept code's amounts are derived.
  int Codes = 0;
  TSources() {
    // Both folders are redirected into the temporary root before the program folder is set or any
    // window is built, so the config and data locations are already in place when anything below
    // reads them.
    qputenv("ZELVANE_CONFIG_DIR", Dir.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", Dir.filePath("data").toLocal8Bit());
    ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
    ui::SetMessageSink(&Sink);
    // A terminate handler that does nothing is installed. The IdentiteOnLoad preference is written
    // false before the main window is made, so the window sees that value from its start.
    app::SetTerminateHandler([] {});
    shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
    Main = std::make_unique<app::TZelvaneHistPrev>();
    // Events are pumped in 20 ms slices until the start-up flag clears, for at most 30 s. Past
    // that limit the fixture carries on anyway.
    QElapsedTimer t;
    t.start();
    while (app::ShellFlags().StartingUp && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    dossier::RazStore().LoadFiles();
    app::SetDossierServices(&Services);
    shared::Modules().HistoryModule = true;
    // With the history module switched on, the history window is created and the menus enabled
    // before the company is built from the history codes.
    Main->CreateModelChild(shared::ckHistory);
    Main->EnableMenuItems();
    imports::testing::TExportCompany company{"ATELIERS VELLORIN", "12345678900012", {}};
    // Each history code keeps only its trimmed text before '/'. It joins the company only if that
    // text has at least two characters and no '-' or '.'. Amounts use the code's position among
    // all codes: position 4 gives 13, 9 and 5 for the three years.
    for (const QString& code : imports::forms::HistoryCodes()) {
      const QByteArray first = code.section(QLatin1Char('/'), 0, 0).trimmed().toLatin1();
      if (first.size() >= 2 && !first.contains('-') && !first.contains('.'))
        company.Codes.append({first, {Codes * 3.0 + 1, Codes * 2.0 + 1, Codes + 1.0}});
      ++Codes;
    }
    HistCodes = imports::forms::HistoryCodes();
    // The company is written as a converted store under store/KorvaDVD, which SetDatabase then
    // selects within the store folder.
    imports::testing::WriteConvertedStore(Dir.filePath("in"), Dir.filePath("store/KorvaDVD"), {company});
    vendor::SetVendorLibrary(std::make_unique<vendor::TVendorStore>(Dir.filePath("store")));
    vendor::VendorLibrary().SetDatabase(QStringLiteral("KorvaDVD"));
    imports::forms::InstallCompanyLoad(Main.get());
    // The library was set to a TVendorStore just above, so the reference cast holds. The search
    // handler always picks the first company found, and the year hook accepts every selection
    // without a dialog.
    dynamic_cast<vendor::TVendorStore&>(vendor::VendorLibrary()).SetSearchHandler([](const QList<vendor::TVendorCompany>&, bool) {
      return QList<int>{0};
    });
    imports::forms::HistoryCompanyLoadHost().SelectYearsHook = [](imports::TYearSelection&) { return true; };
  }
};

// Built on first use and never freed, so the window, store and hooks last for every benchmark in
// the run.
TSources& Sources() {
  static TSources* s = new TSources;
  return *s;
}

// Argument 1: the forecast, treasury and valuation windows opened beside the history (once; they
// stay open for the benchmarks after).
TSources& Dossier(const benchmark::State& state) {
  TSources& s = Sources();
  // The flag opens the three extra windows only on the first run with argument 1. Any later
  // benchmark, whatever its argument, finds them already open.
  static bool allModules = false;
  if (state.range(0) == 1 && !allModules) {
    for (const int kind : {shared::ckComponents, shared::ckTreasury, shared::ckValuation}) s.Main->CreateModelChild(kind);
    allModules = true;
  }
  return s;
}

void BM_CompanyLoad(benchmark::State& state) {
  App();
  TSources& s = Dossier(state);
  for (auto _ : state) {
    // Runs the company-load menu command through the main window. A load tag other than 1
    // afterwards marks the run as skipped.
    s.Main->RunCommand(QStringLiteral("MenuKorva32"));
    if (imports::forms::CompanyLoadTag() != 1) state.SkipWithError("nothing loaded");
  }
  state.counters["codes"] = s.Codes;
}
BENCHMARK(BM_CompanyLoad)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoadSelectedCompanies(benchmark::State& state) {
  App();
  // Uses Sources rather than Dossier, so this benchmark never opens the extra module windows
  // itself.
  TSources& s = Sources();
  for (auto _ : state) {
    // Each iteration opens company "123456789" afresh, builds a year selection from that single
    // source under the name "Dossier", and loads it through the history host. A false result marks
    // the run as skipped.
    imports::TKorvaObj source(vendor::VendorLibrary(), s.HistCodes);
    source.Open(QStringLiteral("123456789"));
    imports::TYearSelection selection;
    selection.BuildForSources({&source}, QStringLiteral("Dossier"));
    if (!imports::TSourceLoad(imports::forms::HistoryCompanyLoadHost()).LoadSelectedCompanies(selection))
      state.SkipWithError("nothing loaded");
  }
  state.counters["codes"] = s.Codes;
}
BENCHMARK(BM_LoadSelectedCompanies)->Unit(benchmark::kMillisecond);

void BM_CorvaneYearQuery(benchmark::State& state) {
  App();
  TSources& s = Sources();
  // The source is opened once, so only the query for the one closing date is timed. The counter
  // reports how many fields are built from the history codes.
  imports::TKorvaObj source(vendor::VendorLibrary(), s.HistCodes);
  source.Open(QStringLiteral("123456789"));
  for (auto _ : state) source.LoadExercice(QStringLiteral("31/12/2002"));
  state.counters["fields"] = double(imports::TKorvaObj::BuildFields(s.HistCodes).size());
}
BENCHMARK(BM_CorvaneYearQuery)->Unit(benchmark::kMillisecond);

// The vendor-export import as the dialog's OK runs it in the program: three years of 36 codes into
// the history window, from OK to the end of the load's finish; a dossier of the history alone (0),
// then one with the forecast, treasury and valuation windows open too (1), the company load of the
// same dossier beside it.
void BM_ImportIntoDossier(benchmark::State& state) {
  App();
  Dossier(state);
  imports::TImportDictionary d;
  QByteArray data = "\"NOM\",\"SOCIETE\"\n\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n\"MOIS\",\"12\",\"12\",\"12\"\n";
  for (const char* code : {"AA", "AB", "AC", "AD", "AE", "AF", "AG", "AH", "AI", "AJ", "AK", "AL", "AM", "AN", "AO", "AP", "FA", "FB",
                           "FC", "FD", "FE", "FF", "FG", "FH", "FI", "FJ", "FK", "FL", "FM", "FN", "FO", "FP", "FQ", "FR", "FS", "FT"})
    data += "\"" + QByteArray(code) + "\",\"300\",\"200\",\"100\"\n";
  imports::ReadVendorExportText(data, d);
  const imports::TFileInfos infos = imports::ReadFileInfos(d);
  imports::TImportChoice choice;
  choice.Items = imports::PreselectYears(infos);
  choice.Dates = infos.Dates;
  choice.Nom = infos.Nom;
  // Extras and host are made inside the loop, so building them is timed along with the run. The
  // host's argument follows the extras' VendorMode.
  for (auto _ : state) {
    imports::forms::TShellImportExtras extras;
    imports::forms::TShellCompanyLoadHost host(extras.VendorMode() ? 7 : 1);
    imports::TImportIntoDossier(host, extras, d).Run(choice, true);
  }
}
// In registration order, both arguments run after BM_CompanyLoad with 0. The run with argument 1
// opens the extra windows, and BM_CompanyLoad with 1, registered next, then loads into that larger
// dossier.
BENCHMARK(BM_ImportIntoDossier)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompanyLoad)->Arg(1)->Unit(benchmark::kMillisecond);

// An international export of 2,000 records of three years, about 20 MB: read and listed.
void BM_UlmexList(benchmark::State& state) {
  // Each of 2,000 records carries an 8,300-byte trade description and three closings (20231231,
  // 20221231, 20211231) of 30 elements each, valued r × 1000 + y. For example, record 2's second
  // year gives 2001. The XML is built once, outside the loop.
  QByteArray xml = "<?xml version=\"1.0\"?><TRANSFERED_DATA>";
  static const char* const elements[] = {"FIAS", "IFAS", "TFAS", "OFAS", "CUAS", "STOK", "DEBT", "OCAS", "CASH", "TOAS",
                                         "SHFD", "CAPI", "OSFD", "NCLI", "LTDB", "ONCL", "PROV", "CULI", "LOAN", "CRED",
                                         "OCLI", "TSHF", "WKCA", "NCAS", "ENVA", "EMPL", "OPRE", "TURN", "COST", "GROS"};
  for (int r = 0; r < 2000; ++r) {
    xml += "<RECORD CorvaneID=\"" + QByteArray::number(r) + "\" consolidation=\"U\"><_CORVANEID>FR" + QByteArray::number(r) +
           "</_CORVANEID><_NAME>ENTREPRISE NUMERO " + QByteArray::number(r) + "</_NAME><_TRADEDESCR>" + QByteArray(8300, 'x') +
           "</_TRADEDESCR><ACCOUNTS_SECTION>";
    for (int y = 0; y < 3; ++y) {
      xml += "<ACCOUNTS><_CLOSINGDATE>" + QByteArray::number(20231231 - y * 10000) + "</_CLOSINGDATE><_NUMBERMONTHS>12</_NUMBERMONTHS>";
      for (const char* e : elements) xml += QByteArray("<_") + e + ">" + QByteArray::number(r * 1000 + y) + "</_" + e + ">";
      xml += "</ACCOUNTS>";
    }
    xml += "</ACCOUNTS_SECTION></RECORD>";
  }
  xml += "</TRANSFERED_DATA>";
  for (auto _ : state) {
    const imports::TUlmexExport e = imports::TUlmexExport::Parse(xml, QStringLiteral("bench.xml"));
    // Both the parse and the listing with an empty filter are timed. DoNotOptimize on the list
    // size keeps the listing from being dropped.
    benchmark::DoNotOptimize(e.Filter(QString()).size());
  }
  // Reports the generated XML's size in MiB.
  state.counters["MB"] = double(xml.size()) / (1 << 20);
}
BENCHMARK(BM_UlmexList)->Unit(benchmark::kMillisecond);

// The management centre's Firebird database, embedded: one year of a company (the first open apart).
void BM_CgaYear(benchmark::State& state) {
  // The folder is static, so a database built by the first run is reused by later runs in the
  // process. Without isql-fb nothing can build it, so the run is skipped.
  static QTemporaryDir dir;
  if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty()) {
    state.SkipWithError("isql-fb is missing");
    return;
  }
  // The lock folder is named through FIREBIRD_LOCK and created inside the temporary folder before
  // any connection is made.
  qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
  QDir().mkpath(dir.filePath(QStringLiteral("lock")));
  const QString base = dir.filePath(QStringLiteral("cga.fdb"));
  if (!QFile::exists(base)) {
    // Creates a table of siret, closing date and 200 double columns F0 to F199. For each of 2023,
    // 2022 and 2021 it gets one row for 123456789 and 300 rows for 100000000 to 100000299, 903
    // rows in all, each with only F0 set.
    QByteArray sql = "CREATE DATABASE '" + base.toUtf8() + "' USER 'SYSDBA' PASSWORD 'x';\nCREATE TABLE tabledata (siret VARCHAR(14), dateclot DATE";
    for (int i = 0; i < 200; ++i) sql += ", F" + QByteArray::number(i) + " DOUBLE PRECISION";
    sql += ");\n";
    for (int y = 0; y < 3; ++y) {
      sql += "INSERT INTO tabledata (siret, dateclot, F0) VALUES ('123456789', '" + QByteArray::number(2023 - y) + "-12-31', 1);\n";
      for (int c = 0; c < 300; ++c)
        sql += "INSERT INTO tabledata (siret, dateclot, F0) VALUES ('" + QByteArray::number(100000000 + c) + "', '" +
               QByteArray::number(2023 - y) + "-12-31', 1);\n";
    }
    sql += "COMMIT;\n";
    // The script is fed to isql-fb -q on standard input. Closing the write channel ends that
    // input, and the wait allows up to 120 s for it to finish.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    isql.waitForStarted();
    isql.write(sql);
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
  }
  // The first open is timed on its own and reported in milliseconds as first_open_ms, converted
  // from nanoseconds. The loop then cycles through the first three exercises.
  QElapsedTimer first;
  first.start();
  imports::TCGAObj source({base, QStringLiteral("sysdba"), QStringLiteral("x")});
  source.Open(QStringLiteral("123456789"));
  state.counters["first_open_ms"] = double(first.nsecsElapsed()) / 1e6;
  int i = 0;
  for (auto _ : state) source.LoadExercice(source.Exercices[i++ % 3]);
}
BENCHMARK(BM_CgaYear)->Unit(benchmark::kMillisecond);

} // namespace
