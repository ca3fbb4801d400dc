// A recalculation after one history input in the main window, with the shell's own table of the
// analysis tools (0) and with every pass of the tools installed (1): masking, go-to tree, data
// check, valuation errors and the windows they refresh. The normal example is loaded when built.
#include "bench/analysis/NormalExample.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/RAZZelvane.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;

namespace {

const QString kProgram = QStringLiteral(ZELVANE_PROGRAM_DIR);

struct TMainDossier {
  QTemporaryDir Config;
  ui::TScriptedMessageSink Sink;
  std::unique_ptr<app::TZelvaneHistPrev> Main;
  std::vector<std::unique_ptr<QWidget>> Forms;
  app::IAnalysisTools Defaults;
  bool Example = false;

  TMainDossier() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Config.path().toLocal8Bit());
    ui::SetMessageSink(&Sink);
    ini::SetProgramFolder(kProgram);
    app::SetTerminateHandler([] {});
    shared::ReleaseBooks();
    app::ShellFlags() = app::TShellFlags{};
    shared::Modules() = shared::TModules{};
    Defaults = app::AnalysisTools();
    Main = std::make_unique<app::TZelvaneHistPrev>();
    while (!Main->StartUpComplete() && shared::GetBookByIndex(shared::biParams)) QApplication::processEvents();
    for (int kind : {1, 2, 3, 5, 6}) {
      const int index = shared::ChildKindToBookIndex(kind, -1);
      if (QFile::exists(kProgram + QLatin1Char('/') + shared::ModelFileName(index, true))) Main->CreateModelChild(kind);
    }
    dossier::RazStore().LoadFiles();
    Example = bench::LoadNormalExample(kProgram);
    bench::ModulesFromBooks();
    Forms = analysis::forms::CreateAnalysisForms(Main.get());
    QApplication::processEvents();
  }
  ~TMainDossier() {
    app::AnalysisTools() = Defaults;
    Forms.clear();
    for (auto& child : app::ChildForms()) delete child.data();
    Main.reset();
    shared::ReleaseBooks();
  }
};

void BM_RecalcAfterInput(benchmark::State& state) {
  TMainDossier dossier;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) {
    state.SkipWithError("histo.ztw not built");
    return;
  }
  if (state.range(0)) analysis::forms::InstallAnalysisTools();
  int row = history->FixedRows() + 2;
  for (int r = 1; r <= history->LastRow(); ++r)
    if (history->Type(1, r, 3) == sheet::ctNumber) {
      row = r;
      break;
    }
  dossier.Main->SelectKindTab(shared::ckHistory);
  double value = 1000;
  for (auto _ : state) {
    history->SetNumber(1, row, 3, value += 1);
    dossier.Main->btCalcClick(true);
  }
  state.counters["passes"] = dossier.Main->Recalculation().PassCount();
  state.counters["example"] = dossier.Example ? 1 : 0;
}
BENCHMARK(BM_RecalcAfterInput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
