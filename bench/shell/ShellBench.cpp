// The main program's shell: dossier parameter reads, model opening and the start-up of the main
// window over the built models.
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/CellInformation.h"
#include "main/window/LabelTranslations.h"
#include "platform/sheet/core/CellFormat.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/StyleModels.h"
#include "platform/sheet/api/Book.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <benchmark/benchmark.h>
#include <functional>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// A private configuration and data folder, the program folder of the build, boxes answered.
void UseBuildFolders() {
  static QTemporaryDir config, data;
  static ui::TScriptedMessageSink sink;
  qputenv("ZELVANE_CONFIG_DIR", config.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  ui::SetMessageSink(&sink);
  SetTerminateHandler([] {});
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "shell_bench";
  static char* argv[] = {name};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

bool ModelExists(int bookIndex, bool normal = true) {
  return QFile::exists(ini::ProgramFolder() + "/" + shared::ModelFileName(bookIndex, normal));
}

void BM_GetParamValue(benchmark::State& state) {
  UseBuildFolders();
  if (!OpenModelBook(shared::biParams)) {
    state.SkipWithError("admin.ztw does not open");
    return;
  }
  const QString codes[] = {param::kDossierName, param::kProductCount, param::kNormalHistory, param::kDeveloperMode};
  std::size_t i = 0, length = 0;
  GetParamValue(codes[0]); // builds the index once
  for (auto _ : state) {
    length += GetParamValue(codes[i++ & 3]).size();
  }
  benchmark::DoNotOptimize(length);
  shared::ReleaseBooks();
}
BENCHMARK(BM_GetParamValue);

// One model file into its book slot (the part of start-up the files take).
void BM_OpenModelBook(benchmark::State& state) {
  UseBuildFolders();
  const int index = int(state.range(0));
  const bool normal = state.range(1) != 0;
  if (!ModelExists(index, normal)) {
    state.SkipWithError("model not built yet");
    return;
  }
  shared::Modules().NormalHistory = normal;
  for (auto _ : state) benchmark::DoNotOptimize(OpenModelBook(index));
  shared::Modules().NormalHistory = true;
  shared::ReleaseBooks();
}
BENCHMARK(BM_OpenModelBook)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Args({3, 1})->Args({7, 1})->Unit(benchmark::kMillisecond);

// From creating the main window through the deferred start-up and the windows of kinds 1, 2, 5, 6
// and 7 (with the simplified history and the personnel model read too) to the first idle moment.
// Models not built yet are left out; the counter "models" tells how many were opened.
void BM_StartupAllModels(benchmark::State& state) {
  UseBuildFolders();
  App();
  int models = 0;
  for (auto _ : state) {
    models = 0;
    ShellFlags() = TShellFlags{};
    shared::Modules() = shared::TModules{};
    {
      TZelvaneHistPrev main;
      while (!main.StartUpComplete() && shared::GetBookByIndex(shared::biParams) && ModelExists(shared::biAnnual))
        QApplication::processEvents();
      if (!ModelExists(shared::biAnnual)) QApplication::processEvents(); // the deferred start stops at the annual model
      models += ModelExists(shared::biAnnual) ? 2 : 1;
      for (int kind : {1, 2, 5, 6, 7}) {
        const int index = shared::ChildKindToBookIndex(kind, -1);
        if (!ModelExists(index)) continue;
        if (main.CreateModelChild(kind)) ++models;
      }
      shared::Modules().NormalHistory = false;
      if (ModelExists(shared::biHistory, false) && OpenModelBook(shared::biHistory)) ++models;
      shared::Modules().NormalHistory = true;
      if (ModelExists(shared::biPersonnel) && OpenModelBook(shared::biPersonnel)) ++models;
      // The first idle moment: nothing left in the event queue.
      QApplication::processEvents();
      state.PauseTiming();
      for (auto& child : ChildForms()) delete child.data();
    }
    shared::ReleaseBooks();
    state.ResumeTiming();
  }
  state.counters["models"] = models;
}
BENCHMARK(BM_StartupAllModels)->Unit(benchmark::kMillisecond)->Iterations(5);

// A main window past start-up with every model that is built, history window included.
struct TDossierFixture {
  TDossierFixture() {
    UseBuildFolders();
    App();
    ShellFlags() = TShellFlags{};
    shared::Modules() = shared::TModules{};
    Main = std::make_unique<TZelvaneHistPrev>();
    while (!Main->StartUpComplete() && shared::GetBookByIndex(shared::biParams) && ModelExists(shared::biAnnual))
      QApplication::processEvents();
    for (int kind : {1, 2, 5, 6, 7})
      if (ModelExists(shared::ChildKindToBookIndex(kind, -1))) Main->CreateModelChild(kind);
    QApplication::processEvents();
  }
  ~TDossierFixture() {
    for (auto& child : ChildForms()) delete child.data();
    Main.reset();
    shared::ReleaseBooks();
  }
  std::unique_ptr<TZelvaneHistPrev> Main;
};

// The first row of the history's first sheet that `wanted` accepts (else one below the headings).
int FirstHistoryRow(sheet::TBook& history, const std::function<bool(int)>& wanted) {
  for (int r = 1; r <= history.SheetObject(1).LastRow(); ++r)
    if (wanted(r)) return r;
  return history.FixedRows() + 2;
}

// F9 after one changed history input: every pass, the row heights and the broadcast to the windows.
void BM_RecalcAfterInput(benchmark::State& state) {
  TDossierFixture dossier;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) {
    state.SkipWithError("histo.ztw not built");
    return;
  }
  // The first constant number of the first history year.
  const int row = FirstHistoryRow(*history, [&](int r) { return history->Type(1, r, 3) == sheet::ctNumber; });
  if (!shared::GetBookByIndex(shared::biParams)) OpenModelBook(shared::biParams);
  dossier.Main->SelectKindTab(shared::ckHistory);
  double value = 1000;
  int passes = 0;
  for (auto _ : state) {
    history->SetNumber(1, row, 3, value += 1);
    dossier.Main->btCalcClick(true);
    passes = dossier.Main->Recalculation().PassCount();
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_RecalcAfterInput)->Unit(benchmark::kMillisecond);

// One idle pass; "enabling" is 1 when the window was active and the whole table ran through it,
// else the table is evaluated and applied directly.
void BM_Idle(benchmark::State& state) {
  TDossierFixture dossier;
  dossier.Main->show();
  dossier.Main->activateWindow();
  QApplication::processEvents();
  const bool active = dossier.Main->isActiveWindow();
  for (auto _ : state) {
    if (active) dossier.Main->ApplicationEvents1Idle();
    else dossier.Main->EnableMenuItems();
  }
  state.counters["enabling"] = active ? 1 : 0;
}
BENCHMARK(BM_Idle)->Unit(benchmark::kMicrosecond);

// The hint of a history row: its row information template resolved, the label compared.
void BM_CellHint(benchmark::State& state) {
  TDossierFixture dossier;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) {
    state.SkipWithError("histo.ztw not built");
    return;
  }
  // The first row with a row information template.
  const int column = RowInformationColumn(shared::ckHistory);
  const int row = FirstHistoryRow(*history, [&](int r) { return !history->Formula(1, r, column).isEmpty(); });
  std::size_t length = 0;
  for (auto _ : state) {
    const std::optional<QString> hint = BuildCellHint(*history, shared::ckHistory, 1, row, 3, [](int) { return false; });
    length = hint ? std::size_t(hint->size()) : 0;
    benchmark::DoNotOptimize(length);
  }
  state.counters["row"] = row;
  state.counters["chars"] = double(length);
}
BENCHMARK(BM_CellHint)->Unit(benchmark::kMicrosecond);

// The label of a history row in the three label languages (four recalculations of the book).
void BM_GetLabelTranslations(benchmark::State& state) {
  TDossierFixture dossier;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history || !history->NameExists(QStringLiteral("L_LANGUE"))) {
    state.SkipWithError("histo.ztw without its language columns");
    return;
  }
  const int row = FirstHistoryRow(*history, [&](int r) { return !history->Text(1, r, 1).isEmpty() && r > history->FixedRows(); });
  std::size_t length = 0;
  try {
    for (auto _ : state) length = std::size_t(GetLabelTranslations(*history, shared::ckHistory, 1, row).size());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["chars"] = double(length);
}
BENCHMARK(BM_GetLabelTranslations)->Unit(benchmark::kMillisecond);

// "Style des cellules d'édition": every unlocked cell of the input areas restyled.
void BM_StyleInputCells(benchmark::State& state) {
  TDossierFixture dossier;
  sheet::TFont font;
  font.Name = QStringLiteral("Arial");
  font.Color = 0x0000FF;
  int cells = 0;
  for (auto _ : state) cells = StyleInputCells(font);
  state.counters["cells"] = cells;
}
BENCHMARK(BM_StyleInputCells)->Unit(benchmark::kMillisecond);
// The style application over every model book: "changed" alternates two models that differ from
// the parameter book's style ranges in every element (all passes), "unchanged" applies the model
// those ranges describe (palettes and tab colours only).
void BM_ApplyStyleModel(benchmark::State& state) {
  App();
  UseBuildFolders();
  shared::Modules() = shared::TModules{};
  shared::Modules().HistoryModule = shared::Modules().ForecastModule = shared::Modules().TreasuryModule =
      shared::Modules().TrevixModule = true;
  for (int index : {shared::biParams, shared::biHistory, shared::biDecision, shared::biAnnual, shared::biTreasury,
                    shared::biValuation, shared::biVendorView})
    if (!shared::GetBookByIndex(index) && !OpenModelBook(index)) {
      state.SkipWithError("a model does not open");
      return;
    }
  settings::IStyleHost host;
  settings::TStyleModels models;
  settings::TStyleModel a = settings::TStyleModel::Defaults(true);
  settings::TStyleModel b = a;
  for (quint32& c : b.Palette) c ^= 0x101010;
  for (QString& f : b.Font) f = QStringLiteral("DejaVu Sans");
  models.Write(QStringLiteral("A"), a, 1);
  models.Write(QStringLiteral("B"), b, 1);
  models.Write(QStringLiteral("Ranges"), settings::StyleApplication().ReadAppliedStyle(host), 1);
  const bool changed = state.range(0) == 1;
  bool flip = false;
  for (auto _ : state) {
    settings::StyleApplication().ApplyStyleModel(changed ? (flip ? QStringLiteral("A") : QStringLiteral("B")) : QStringLiteral("Ranges"), host);
    flip = !flip;
  }
  state.counters["passes"] = settings::AnyChanged(settings::StyleApplication().Flags()) ? 8 : 0;
  int rows = 0; // the rows the passes walk
  const std::pair<int, const char*> ranges[] = {{shared::biAnnual, "CodesTitresAnnuelsBil"}, {shared::biAnnual, "CodesTitresAnnuels"},
      {shared::biDecision, "CodesTitresDecis"}, {shared::biDecision, "CodesTitresCompos"}, {shared::biHistory, "CodesTitresHisto"},
      {shared::biTreasury, "CodesTitresTres"}, {shared::biVendorView, "CodesTitresTrevix"}};
  for (const auto& [index, name] : ranges) {
    sheet::TBook& book = *shared::GetBookByIndex(index);
    book.SetSelection(QString::fromLatin1(name));
    rows += book.SelEndRow() - book.SelStartRow() + 1;
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ApplyStyleModel)->ArgName("changed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A setting of a user without a settings file (a first start, the tool on a fresh account): the
// file is looked for in the configuration folder and in the program folder of the build, under
// every spelling, before the default is taken. A dossier load reads some 160 such settings.
void BM_ReadSettingWithoutFile(benchmark::State& state) {
  UseBuildFolders();
  const ini::TIniFile settings(QStringLiteral("zelvane7.ini"));
  std::int64_t sum = 0;
  for (auto _ : state) sum += settings.ReadInteger(QStringLiteral("Administrateur"), QStringLiteral("IterMax"), 100);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadSettingWithoutFile)->Unit(benchmark::kMicrosecond);

// The French language library of the build read into its texts (every start of a program).
void BM_ParseLanguageLibrary(benchmark::State& state) {
  QFile file(QStringLiteral(ZELVANE_PROGRAM_DIR "/LangFR.lng"));
  if (!file.open(QIODevice::ReadOnly)) {
    state.SkipWithError("no LangFR.lng in the program folder");
    return;
  }
  const QByteArray content = file.readAll();
  std::size_t count = 0;
  for (auto _ : state) count += std::size_t(shared::TLanguageLibrary::Parse(content).Count());
  benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_ParseLanguageLibrary)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
