// When the note page writes the note again: the options asked first, the cancel and its warning.
#include "ScriptedNoteAnswers.h"
#include "expert/note/NoteWindowState.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace zelvane::expert::testing {
namespace {

class PageHost : public INoteWindowHost {
public:
  bool NotePageShown() const override { return PageShown; }
  bool PageShown = true;
};

class ScriptedHost : public TScriptedNoteAnswers<PageHost> {
public:
  void GenerateNote() override { Calls << "note"; }
};

TEST(NoteWindowState, OptionsCancelAndTheWarning) {
  struct {
    const char* name;
    bool shown, pageShown, skipped, optionsOk, changed, launch;
    int wParam;
    long long lParam;
    int result;
    QStringList calls;
    bool pendingAfter;
  } cases[] = {
      {"options confirmed", true, true, false, true, false, true, 1, 0, 1, {"options", "note"}, false},
      {"never shown, cancelled", false, false, false, false, true, true, 2, 0, 0, {"options"}, true},
      {"shown, changed, left as it is", true, true, false, false, true, false, 1, 0, 1, {"options", "warning"}, true},
      {"shown, changed, written", true, true, false, false, true, true, 1, 0, 1, {"options", "warning", "note"}, false},
      {"shown, unchanged, cancelled", true, true, false, false, false, true, 1, 0, 0, {"options"}, true},
      {"options switched off", true, true, true, false, true, true, 1, 0, 1, {"note"}, false},
      {"lParam skips the options", true, true, false, false, true, true, 1, 5, 1, {"note"}, false},
      {"page hidden: nothing yet", true, false, false, false, true, true, 1, 0, 1, {}, true},
  };
  for (const auto& c : cases) {
    TNoteWindowState state; // a note is due, as in a new window or after a change
    state.Shown = c.shown;
    ScriptedHost host;
    host.PageShown = c.pageShown;
    host.Skipped = c.skipped;
    host.OptionsOk = c.optionsOk;
    host.Changed = c.changed;
    host.Launch = c.launch;
    EXPECT_EQ(state.OnModelChanged(c.wParam, c.lParam, host), c.result) << c.name;
    EXPECT_EQ(host.Calls, c.calls) << c.name;
    EXPECT_EQ(state.NotePending, c.pendingAfter) << c.name;
  }
}

TEST(NoteWindowState, EnteringThePageWritesOnlyAPendingNote) {
  TNoteWindowState state; // a new window: the first showing writes the note
  ScriptedHost host;
  host.PageShown = false;
  host.Skipped = true;
  EXPECT_EQ(state.OnModelChanged(2, 0, host), 1);
  EXPECT_EQ(host.Calls, QStringList{"note"});
  host.Calls.clear();
  EXPECT_EQ(state.OnModelChanged(2, 0, host), 1);
  EXPECT_TRUE(host.Calls.isEmpty());
}

} // namespace
} // namespace zelvane::expert::testing
