#include "expert/note/NoteWindowState.h"

namespace zelvane::expert {

int TNoteWindowState::OnModelChanged(int wParam, long long lParam, INoteWindowHost& host) {
  NotePending = NotePending || wParam == 1;
  const bool pageDue = wParam == 2 || host.NotePageShown();
  if (lParam == 0 && !host.OptionsSkipped() && NotePending && pageDue) {
    bool changed = false;
    if (!host.AskOptions(changed)) {
      // Before any note, or without a change, a cancel writes nothing; after a change the user
      // chooses between the new note and the one shown.
      if (!Shown || !changed) return 0;
      if (!host.AskLaunchAfterCancel()) return 1;
    }
  }
  if (NotePending && pageDue) {
    host.GenerateNote();
    NotePending = false;
  }
  return 1;
}

} // namespace zelvane::expert
