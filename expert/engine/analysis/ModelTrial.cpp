#include "expert/engine/analysis/ModelTrial.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/ModelDictionary.h"

#include <memory>

namespace zelvane::expert {

namespace {

// Puts the running model back whatever the trial did.
struct TRunningModel {
  std::unique_ptr<TDictionnaireModele> Dictionary = TakeDictionnaireModele();
  TExpertBuilder* Builder = BuilderCourant();
  TDataModule1* Module = DataModule();
  ~TRunningModel() {
    SetDictionnaireModele(std::move(Dictionary));
    SetBuilderCourant(Builder);
    SetDataModule(Module);
  }
};

} // namespace

void TrialBuild(const QByteArray& objectsText, const QString& folder) {
  TRunningModel running;
  TDataModule1 module(folder);
  module.LoadObjectsText(objectsText);
  std::unique_ptr<TExpertBuilder> trial = std::make_unique<TExpertBuilder>();
  trial.reset();
  SetDictionnaireModele(nullptr);
}

} // namespace zelvane::expert
