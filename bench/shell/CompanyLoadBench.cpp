// The company load through the main window: Ctrl+D with the dialogs answered, three years of one
// company from tables the export converter wrote, from the command to the end of the final formatting.
#include "main/dossier/RAZZelvane.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/tests/ConvertedStore.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/vendor/VendorStore.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace zelvane;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "company_load_bench";
  static char* argv[] = {name};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct TSetting {
  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
  dossier::TResetServices Services;
  std::unique_ptr<app::TZelvaneHistPrev> Main;
  int Codes = 0;
  TSetting() {
    qputenv("ZELVANE_CONFIG_DIR", Dir.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", Dir.filePath("data").toLocal8Bit());
    ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
    ui::SetMessageSink(&Sink);
    app::SetTerminateHandler([] {});
    shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
    Main = std::make_unique<app::TZelvaneHistPrev>();
    QElapsedTimer t;
    t.start();
    while (app::ShellFlags().StartingUp && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    dossier::RazStore().LoadFiles();
    app::SetDossierServices(&Services);
    shared::Modules().HistoryModule = true;
    Main->CreateModelChild(shared::ckHistory);
    Main->EnableMenuItems();
    // Every vendor code of the history model, three years.
    imports::testing::TExportCompany company{"ATELIERS VELLORIN", "12345678900012", {}};
    if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) {
      history->SetSheet(1);
      for (int r = 20; r <= history->LastRow(); ++r)
        if (const QString code = history->Text(r, 55); !code.isEmpty() && !code.startsWith(QLatin1String("Div")))
          company.Codes.append({code.section(QLatin1Char('/'), 0, 0).toLatin1(), {r * 3.0, r * 2.0, r * 1.0}});
    }
    Codes = int(company.Codes.size());
    imports::testing::WriteConvertedStore(Dir.filePath("in"), Dir.filePath("store/KorvaDVD"), {company});
    vendor::SetVendorLibrary(std::make_unique<vendor::TVendorStore>(Dir.filePath("store")));
    imports::forms::InstallCompanyLoad(Main.get());
    dynamic_cast<vendor::TVendorStore&>(vendor::VendorLibrary()).SetSearchHandler([](const QList<vendor::TVendorCompany>&, bool) {
      return QList<int>{0};
    });
    imports::forms::HistoryCompanyLoadHost().SelectYearsHook = [](imports::TYearSelection&) { return true; };
  }
};

TSetting& Setting() {
  static TSetting* setting = new TSetting;
  return *setting;
}

void BM_CompanyLoad(benchmark::State& state) {
  App();
  TSetting& s = Setting();
  if (s.Codes == 0) {
    state.SkipWithError("the history model has no vendor codes");
    return;
  }
  for (auto _ : state) {
    s.Main->RunCommand(QStringLiteral("MenuKorva32"));
    if (imports::forms::CompanyLoadTag() != 1) state.SkipWithError("nothing loaded");
  }
  state.counters["codes"] = s.Codes;
}
BENCHMARK(BM_CompanyLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
