#pragma once
// The example dossier "Ateliers Vellorin - liasse normale" loaded once for a benchmark program,
// with the analysis tools installed, a private configuration folder and a folder for outputs; and
// the main of a benchmark program that runs offscreen.
#include "bench/OffscreenMain.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/DossierLoadForTool.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace zelvane::bench {

struct TExampleDossier {
  QTemporaryDir Config, Out;
  ui::TScriptedMessageSink Sink;
  bool Ready = false;
  TExampleDossier() {
    const QString program = QStringLiteral(ZELVANE_PROGRAM_DIR);
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toUtf8());
    ui::SetMessageSink(&Sink);
    const QString file = program + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
    if (!QFileInfo::exists(file)) return;
    analysis::forms::InstallAnalysisTools();
    dossier::LoadDossierForTool(file, program);
    Ready = shared::GetBookByIndex(shared::biHistory) != nullptr;
  }
};

inline TExampleDossier& ExampleDossier() {
  static TExampleDossier dossier;
  return dossier;
}

// True (the benchmark marked skipped) when the example dossier is not built.
inline bool SkipWithoutExample(benchmark::State& state) {
  if (ExampleDossier().Ready) return false;
  state.SkipWithError("no example dossier built");
  return true;
}

// The benchmarks of the program under an offscreen application (the body of its main).
inline int RunOffscreenBenchmarks(int argc, char** argv) { return RunOffscreen<QGuiApplication>(argc, argv); }

} // namespace zelvane::bench
