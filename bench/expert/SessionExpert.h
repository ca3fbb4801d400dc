#pragma once
// A copy of the shipped knowledge base and sample dossier in a temporary folder, loaded, its
// periods chosen by default and the analysis run: what the expert benchmarks start from.
#include "expert/engine/analysis/ChoixPeriodes.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace zelvane::expert::bench {

struct TSession {
  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope Scope{Sink};
  std::unique_ptr<TDataModule1> Module;
  std::unique_ptr<TExpertBuilder> Builder;

  // The default choice of periods goes to `choix` (a local one when none is given).
  explicit TSession(TChoixPeriodes* choix = nullptr) {
    const QDir source(QStringLiteral(ZELVANE_PROGRAM_DIR "/expert"));
    for (const QString& name : source.entryList(QDir::Files)) QFile::copy(source.filePath(name), Dir.filePath(name));
    InitExpertDefs(Dir.path());
    Defs().RepertoireDonnees = Defs().RepertoireExe;
    Module = std::make_unique<TDataModule1>(Dir.path());
    Module->DataModuleCreate();
    Builder = std::make_unique<TExpertBuilder>();
    Builder->Reload();
    TChoixPeriodes local;
    TChoixPeriodes& c = choix ? *choix : local;
    c.Remplit(*Builder);
    c.Valide(*Builder);
  }
};

} // namespace zelvane::expert::bench
