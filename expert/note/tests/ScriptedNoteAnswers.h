#pragma once
// The note page's questions answered by a test: the options (confirmed or cancelled, changed or
// not) and the warning after a cancel; every question asked is recorded.
#include <QStringList>

namespace zelvane::expert::testing {

template <class TBase>
class TScriptedNoteAnswers : public TBase {
public:
  using TBase::TBase;
  bool OptionsSkipped() const override { return Skipped; }
  bool AskOptions(bool& changed) override {
    Calls << "options";
    changed = Changed;
    return OptionsOk;
  }
  bool AskLaunchAfterCancel() override {
    Calls << "warning";
    return Launch;
  }
  bool Skipped = false, OptionsOk = true, Changed = false, Launch = true;
  QStringList Calls;
};

} // namespace zelvane::expert::testing
