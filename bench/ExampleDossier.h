#pragma once
// The example dossier "Ateliers Vellorin - liasse normale" (every module) loaded once for a
// benchmark program, with a private configuration folder and messages answered silently.
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/DossierTool.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace zelvane::bench {

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

struct TExampleDossier {
  QTemporaryDir Config, Out;
  ui::TScriptedMessageSink Sink;
  bool Ready = false;
  TExampleDossier() {
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toUtf8());
    ui::SetMessageSink(&Sink);
    const QString file = kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
    if (!QFileInfo::exists(file)) return;
    analysis::forms::InstallAnalysisTools();
    dossier::LoadDossierForTool(file, kProgramDir);
    Ready = shared::GetBookByIndex(shared::biHistory) != nullptr;
  }
};

inline TExampleDossier& ExampleDossier() {
  static TExampleDossier example;
  return example;
}

// True, with the benchmark marked skipped, when the example dossier was not built.
inline bool SkipWithoutExample(benchmark::State& state) {
  if (ExampleDossier().Ready) return false;
  state.SkipWithError("no example dossier built");
  return true;
}

} // namespace zelvane::bench
