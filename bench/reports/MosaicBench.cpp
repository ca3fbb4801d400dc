// The mosaic's "<Défaut>" layout on the normal example dossier: the panes, the document windows of
// the history and the annual accounts with their column fitting, and two graph panes (plain widgets
// here: the graphs' own drawing is measured with the graph window).
#include "bench/OffscreenMain.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/output/reports/MosaicLayout.h"
#include "main/output/reports/forms/MosaiqueForm.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;

namespace {

const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

// Main window for the benchmark: it keeps only the current document, and every other call does
// nothing or returns a fixed value.
class TBenchMainWindow : public app::IMainWindow {
public:
  void SetStatusText(const QString&) override {}
  void SetCurrentDocument(app::TMDIChildForm* w) override { FCurrent = w; }
  app::TMDIChildForm* CurrentDocument() const override { return FCurrent; }
  void SelectKindTab(int) override {}
  bool SheetHeadersShown() const override { return false; }
  int MainZoom() const override { return 100; }
  void ShowZoom(int) override {}
  bool FitColumnsOnZoom() const override { return true; }
  bool IasIfrsView() const override { return false; }
  void ShowDeveloperMode(bool) override {}
  void Recalculate() override {}
  // Returns nullptr when no book is loaded for the child kind; otherwise a new document window
  // whose parent is the owner as a widget.
  app::TMDIChildForm* CreateModelChild(int kind, QObject* owner) override {
    if (!shared::GetBookByIndex(shared::ChildKindToBookIndex(kind, -1))) return nullptr;
    return new app::TMDIChildForm(qobject_cast<QWidget*>(owner), false, kind);
  }
  QWidget* Widget() override { return nullptr; }

private:
  app::TMDIChildForm* FCurrent = nullptr;
};

// Builds the mosaic in order: application, temporary configuration, message sink, program folder,
// models, example dossier, recalculated books, main window, tools and graph panes, then the shown
// form. Any early return leaves Ready false and Form empty.
struct TFixture {
  QTemporaryDir Config;
  ui::TScriptedMessageSink Sink;
  TBenchMainWindow Main;
  std::unique_ptr<reports::forms::TMosaiqueForm> Form;
  bool Ready = false;
  TFixture() {
    // Static because the application made below keeps using argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "reports_bench";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
    // Set before the models and dossier are opened, so any settings they write land in the
    // temporary folder, which goes with Config.
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Config.path().toLocal8Bit());
    ui::SetMessageSink(&Sink);
    ini::SetProgramFolder(kProgramDir);
    shared::Modules().NormalHistory = true;
    if (dossier::OpenDossierModels(kProgramDir, true).isEmpty()) return;
    dossier::RazStore().LoadFiles();
    // Static so the registered pointer stays valid after the constructor returns.
    static dossier::TResetServices services;
    dossier::SetDossierServices(&services);
    // The first file whose name contains "normal" is loaded.
    const QStringList examples = QDir(kProgramDir + QStringLiteral("/Dossiers exemples")).entryList({QStringLiteral("*normal*")}, QDir::Files);
    if (examples.isEmpty()) return;
    try {
      dossier::TXmlZelvane x;
      x.FileName = kProgramDir + QStringLiteral("/Dossiers exemples/") + examples.first();
      x.LoadDossier();
    } catch (const std::exception&) {
      return;
    }
    shared::TModules& m = shared::Modules();
    m.HistoryModule = shared::Books()[shared::biHistory] != nullptr;
    m.ForecastModule = shared::Books()[shared::biDecision] != nullptr;
    // Each loaded book is recalculated before any window shows its values.
    for (const auto& book : shared::Books())
      if (book) book->Recalc();
    app::SetMainWindow(&Main);
    analysis::forms::InstallAnalysisTools();
    // Each graph pane request gets an empty widget on the requested parent.
    reports::forms::SetGraphPaneFactory([](const reports::forms::TGraphPaneRequest& r) { return new QWidget(r.Parent); });
    app::ShellFlags().MosaicActive = true;
    app::ShellFlags().StartingUp = false;
    Form = std::make_unique<reports::forms::TMosaiqueForm>();
    Form->resize(1300, 640);
    Form->show();
    // The form is built even without the history module, but the benchmark then skips.
    Ready = m.HistoryModule;
  }
  ~TFixture() {
    // The form goes first, while the main window and message sink are still registered.
    Form.reset();
    app::SetMainWindow(nullptr);
    ui::SetMessageSink(nullptr);
  }
};

// The form is a window: it goes before the application does.
TFixture& Fixture(benchmark::State& state) {
  // Made once on first use, on the heap, and freed only through the hook.
  static TFixture* const fixture = [] {
    auto* f = new TFixture;
    bench::BeforeAppEnds([f] { delete f; });
    return f;
  }();
  // The caller must still test Ready and return, as BM_ApplyLayout does.
  if (!fixture->Ready) state.SkipWithError("no models or example dossier built");
  return *fixture;
}

void BM_ApplyLayout(benchmark::State& state) {
  TFixture& f = Fixture(state);
  if (!f.Ready) return;
  for (auto _ : state) {
    f.Form->hcbNamesSelectionChange(reports::kDefaultLayoutName);
    // Lets the layout finish building its panes before they are counted.
    QApplication::processEvents();
    if (f.Form->oxSplit1()->VisiblePanes().size() != 4) state.SkipWithError("the layout did not fill four panes");
    state.PauseTiming();
    // Emptying the mosaic is left out of the timing; the deferred deletes are dispatched so the
    // removed panes are freed before the next iteration applies the layout again.
    f.Form->ReinitMosaique();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ApplyLayout)->Unit(benchmark::kMillisecond);

} // namespace
