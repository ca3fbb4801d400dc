// What the user waits for in the main program, driven as the user drives it under the offscreen
// platform: the main window from its making to its first painted page, a dossier opened to its
// painted window, and a figure typed into the history with Enter to the repainted sheet.
#include "main/dossier/forms/DossierFileServices.h"
#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/LargePages.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace zelvane;
using namespace zelvane::app;

namespace {

const QString kExample = QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "user_actions_bench";
  static char* argv[] = {name};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZELVANE_CONFIG_DIR", Folder().filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", Folder().filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("ZELVANE_IPC_DIR", Folder().filePath(QStringLiteral("ipc")).toLocal8Bit());
    QDir().mkpath(Folder().filePath(QStringLiteral("ipc")));
    QFile::setPermissions(Folder().filePath(QStringLiteral("ipc")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto* a = new QApplication(argc, argv);
    ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
    static ui::TScriptedMessageSink sink;
    ui::SetMessageSink(&sink);
    SetTerminateHandler([] {});
    shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupDialog"), false);
    return a;
  }();
  return *app;
}

// Until what the action posted has run and the window has painted.
void Settle(QWidget* painted) {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
  if (painted) painted->repaint();
}

struct TMainWindow {
  TMainWindow() {
    App();
    ShellFlags() = TShellFlags{};
    shared::Modules() = shared::TModules{};
    Main = std::make_unique<TZelvaneHistPrev>();
    Forms = dossier::InstallDossierFiles();
    Main->show();
    Main->activateWindow();
    (void)QTest::qWaitForWindowActive(Main.get());
    while (!Main->StartUpComplete()) QApplication::processEvents();
    Settle(Main.get());
  }
  ~TMainWindow() {
    for (auto& child : ChildForms()) delete child.data();
    Forms.clear();
    Main.reset();
    SetDossierServices(nullptr);
    shared::ReleaseBooks();
  }
  std::unique_ptr<TZelvaneHistPrev> Main;
  std::vector<std::unique_ptr<QWidget>> Forms;
};

// The example copied where its lock may stand.
QString ExampleCopy() {
  const QString copy = Folder().filePath(QStringLiteral("Ateliers Vellorin.zt7"));
  if (!QFile::exists(copy)) QFile::copy(kExample, copy);
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  return copy;
}

bool Open(TMainWindow& window, const QString& path) {
  Zelvane().SetModified(false);
  DossierServices().OpenDossier(path, true);
  Settle(window.Main.get());
  TMDIChildForm* current = window.Main->CurrentDocument();
  if (current) current->F1Book()->repaint();
  return QFileInfo(dossier::DossierState().CurrentDossierFile).fileName() == QFileInfo(path).fileName();
}

// The main window made, its deferred start-up run, its page painted.
void BM_MainWindowStart(benchmark::State& state) {
  App();
  for (auto _ : state) {
    auto window = std::make_unique<TMainWindow>();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// A dossier opened from its file (as from the recent list) to its painted window.
void BM_OpenDossier(benchmark::State& state) {
  if (!QFile::exists(kExample)) {
    state.SkipWithError("no example dossier built");
    return;
  }
  TMainWindow window;
  const QString path = ExampleCopy();
  for (auto _ : state)
    if (!Open(window, path)) state.SkipWithError("the dossier did not open");
}
BENCHMARK(BM_OpenDossier)->Unit(benchmark::kMillisecond)->Iterations(5);

// A figure typed into a history input cell and Enter, to the sheet repainted with the results.
void BM_EnterAfterInput(benchmark::State& state) {
  if (!QFile::exists(kExample)) {
    state.SkipWithError("no example dossier built");
    return;
  }
  TMainWindow window;
  if (!Open(window, ExampleCopy())) {
    state.SkipWithError("the dossier did not open");
    return;
  }
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  TMDIChildForm* form = ChildForms()[shared::ckHistory];
  if (!history || !form) {
    state.SkipWithError("no history window");
    return;
  }
  window.Main->SelectKindTab(shared::ckHistory);
  history->SetSheet(1);
  int row = 0;
  for (int r = 1; r <= history->LastRow() && !row; ++r)
    if (history->Type(1, r, 3) == sheet::ctNumber && !history->CellFormat(1, r, 3).Locked && !history->RowHidden(r) &&
        history->Value(1, r, 3).AsNumber() > 1e5 && history->Value(1, r, 3).AsNumber() < 1e8)
      row = r;
  if (!row) {
    state.SkipWithError("no input figure in the history");
    return;
  }
  Settle(window.Main.get());
  int value = 200000;
  // Under automatic recalculation, as a user has it.
  ShellFlags().RecalcAuto = true;
  sheet::view::TBookView& view = *form->F1Book();
  for (auto _ : state) {
    view.SetActiveCell(row, 3);
    const QString typed = QString::number(++value);
    QTest::keyClicks(view.focusProxy(), typed.left(1));
    // The in-cell editor the first key opened.
    QWidget* editor = view.focusProxy()->findChild<QLineEdit*>();
    QTest::keyClicks(editor, typed.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle(&view);
  }
  if (history->Value(1, row, 3).AsNumber() != value || view.Editing()) state.SkipWithError("the typed figure did not reach the cell");
  state.counters["row"] = row;
}
BENCHMARK(BM_EnterAfterInput)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
  // The program's heap, as Zelvane7 prepares it (ZELVANE_BENCH_SYSTEM_HEAP=1: the allocator's defaults).
  if (qEnvironmentVariableIsEmpty("ZELVANE_BENCH_SYSTEM_HEAP")) sheet::PrepareProcessHeap(std::size_t(160) << 20);
  App();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
