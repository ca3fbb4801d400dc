#pragma once
// When the note is written again: the model-changed request of the note page, with the
// report-writing options asked first and the warning when they are cancelled.
namespace zelvane::expert {

// What the note page asks of the program around it.
class INoteWindowHost {
public:
  virtual ~INoteWindowHost() = default;
  // The main window shows the note page.
  virtual bool NotePageShown() const = 0;
  // The options are not asked before a note: "Ne pas afficher cette fenêtre avant la création du
  // rapport", or a run where nobody answers a window.
  virtual bool OptionsSkipped() const = 0;
  // The report-writing options, modal; false when cancelled, `changed` when an option was changed.
  virtual bool AskOptions(bool& changed) = 0;
  // The warning after a cancel: true for "Lancer la rédaction du rapport d'analyse".
  virtual bool AskLaunchAfterCancel() = 0;
  virtual void GenerateNote() = 0;
};

class TNoteWindowState {
public:
  // wParam 1: the note must be written again; 2: may the note page be entered. lParam 0 lets the
  // options be asked. The answer is 1, or 0 when the user cancelled the options.
  int OnModelChanged(int wParam, long long lParam, INoteWindowHost& host);

  bool Shown = false;      // the note page was shown once
  bool NotePending = true; // cleared by every generation
};

} // namespace zelvane::expert
