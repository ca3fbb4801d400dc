#pragma once
// The running model of a copy of the shipped knowledge base, for the editors' tests.
#include "expert/editors/KnowledgeBase.h"
#include "expert/editors/KnowledgeChecks.h"
#include "expert/editors/KnowledgeFile.h"
#include "expert/engine/analysis/ChoixPeriodes.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zelvane::expert::editors::testing {

inline const QString kData = QStringLiteral(ZELVANE_EXPERT_DATA);

inline QString U(const char* s) { return QString::fromUtf8(s); }

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Write(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A copy of the shipped base in a folder of its own, its model built and running.
struct TRunning {
  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope Scope{Sink};
  std::unique_ptr<TDataModule1> Module;
  std::unique_ptr<TExpertBuilder> Builder;
  TRunning() {
    const QDir source(kData);
    for (const QString& name : source.entryList(QDir::Files)) QFile::copy(source.filePath(name), Dir.filePath(name));
    InitExpertDefs(Dir.path());
    Module = std::make_unique<TDataModule1>(Dir.path());
    Builder = std::make_unique<TExpertBuilder>();
  }
  ~TRunning() {
    Builder.reset();
    SetDictionnaireModele(nullptr);
  }
  // The dossier's values loaded, the default periods taken and the analysis run.
  void Analyse() {
    LoadTextLibrary(Dir.path(), Defs().bNormalite);
    Module->SetExpertXmlPath(Dir.filePath(QStringLiteral("expert.xml")));
    Module->ChargeExpert();
    Builder->Reload();
    TChoixPeriodes choix;
    choix.Remplit(*Builder);
    choix.Valide(*Builder);
    Builder->Run();
  }
  QString Path() const { return Dir.filePath(QStringLiteral("objects.xml")); }
  TKnowledgeFile::TCheck Check() const {
    return [this](const QByteArray& text) { return CheckObjectsText(text, Dir.path()); };
  }
};

// The running model and its knowledge files, saved into a user folder of their own.
struct TEditing {
  TRunning Running;
  QTemporaryDir User;
  TKnowledgeBase Base{Running.Dir.path(), Running.Dir.path(), User.path()};
};

// The same with the dossier analysed.
struct TAnalysed : TEditing {
  TAnalysed() { Running.Analyse(); }
};

} // namespace zelvane::expert::editors::testing
