// The start window shown with a full recent list, and the creation of a new dossier with every
// module on the open model books (resets and the save included; recalculation apart).
#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/NewDossier.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/Demarr2.h"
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
using namespace zelvane::dossier;

namespace {

const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

struct TQuietServices : TResetServices {
  void Recalculate() override {} // reported apart
};

struct TEnvironment {
  QTemporaryDir Config, Data, Dir;
  ui::TScriptedMessageSink Sink;
  TQuietServices Services;
  TEnvironment() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Data.path().toLocal8Bit());
    ui::SetMessageSink(&Sink);
    ini::SetProgramFolder(kProgramDir);
    SetDossierServices(&Services);
    FreeSpaceProbe() = [](const QString&) { return TFreeSpace{}; };
  }
};

TEnvironment& Environment() {
  static TEnvironment e;
  return e;
}

void BM_StartWindow(benchmark::State& state) {
  TEnvironment& env = Environment();
  const QString model = QDir(kProgramDir).filePath(QStringLiteral("dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7"));
  RecentDossiers().Load();
  for (int i = 0; i < TRecentDossiers::kCapacity; ++i) {
    const QString file = env.Dir.filePath(QStringLiteral("Client %1.zt7").arg(i));
    QFile::copy(model, file);
    RecentDossiers().Add(file);
  }
  RecentDossiers().Save();
  for (auto _ : state) {
    TDemarr2 window;
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.rvLastFiles);
    window.hide();
  }
}
BENCHMARK(BM_StartWindow)->Unit(benchmark::kMillisecond);

bool OpenAllModels() {
  shared::Modules() = shared::TModules{};
  if (OpenDossierModels(kProgramDir, true).isEmpty()) return false;
  RazStore().LoadFiles();
  return true;
}

TNewDossierChoices EveryModule(const QString& folder) {
  TNewDossierChoices c;
  c.History = c.Forecast = c.Valuation = c.Trevix = c.Personnel = true;
  c.Directory = folder;
  c.Name = QStringLiteral("Nouveau");
  c.Consultant = QStringLiteral("Bench");
  c.Firm = QStringLiteral("Cabinet");
  return c;
}

void BM_CreateNewDossier(benchmark::State& state) {
  TEnvironment& env = Environment();
  if (!OpenAllModels()) return state.SkipWithError("no models built");
  const TNewDossierChoices c = EveryModule(env.Dir.path());
  for (auto _ : state) {
    DossierState().Modified = false;
    CreateNewDossier(c);
  }
}
BENCHMARK(BM_CreateNewDossier)->Unit(benchmark::kMillisecond);

// The recalculation the creation leaves to the program, beside it.
void BM_CreateNewDossierRecalculation(benchmark::State& state) {
  Environment();
  if (!OpenAllModels()) return state.SkipWithError("no models built");
  for (auto _ : state)
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->RecalcAll();
}
BENCHMARK(BM_CreateNewDossierRecalculation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared::ReleaseBooks();
  return 0;
}
