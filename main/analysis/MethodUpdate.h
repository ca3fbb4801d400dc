#pragma once
// The update of the valuation method choice after a recalculation: the methods of "ChoixMéthodes"
// whose recommendation or state text changed since the last confirmation, the step mode that
// follows cascading recommendations, and the confirmation that writes the choices back. Methods are
// matched to the sheet by their row code.
#include <QString>

#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

struct TMethodEntry {
  QString Key;         // row code of the method
  int Row = 0;
  QString Title;       // column 2
  QString StateText;   // column coded 3000 now
  bool Recommended = false;
  bool Forced = false; // a forced entry (second pane), else a change entry
  QString PreviousName;
  bool PreviousState = false;
  // Change entry: the "Nouvel état" box (the recommendation at first). Forced entry: "la retenir".
  bool Choice = false;
};

// The name a state box of `e` shows: the method's title, in the dossier's language (the stored
// state is the model's French name); the stored text when the row has no title.
QString ShownName(const TMethodEntry& e, const QString& stored);

class TMethodUpdate {
public:
  explicit TMethodUpdate(sheet::TBook& valuation);
  // The entries of the methods whose state text or recommendation changed; false without the sheet.
  bool Collect();
  // One step: the first method, not forced, whose recommendation differs from its working state
  // takes it and the valuation book is recalculated; then the entries are rebuilt. False when no
  // method changed (the entries are then those since the last confirmation).
  bool Step();
  // Steps until nothing changes, at most twice the method count (recommendations that feed each
  // other stop there); the number of steps that changed a method.
  int RunSteps();
  // Writes the choices of the entries and updates the method list.
  void Confirm();
  // The choices back as `Collect` found them (the steps write them as they go) and the book
  // recalculated: the update given up changes nothing.
  void Revert();

  std::vector<TMethodEntry> Entries;
  int ChangeCount() const;
  int ForcedCount() const { return int(Entries.size()) - ChangeCount(); }

private:
  struct TRowInfo {
    int Row;
    QString Title, State;
    bool Recommended;
  };
  bool Prepare();
  void Rebuild(bool changed);
  std::vector<std::pair<QString, TRowInfo>> VisibleRows() const;
  void AddEntry(const QString& key, const TRowInfo& info, bool state);

  sheet::TBook& FBook;
  int FSheet = 0, FStateCol = 0, FChoiceCol = 0, FAdviceCol = 0;
  std::vector<std::pair<int, QString>> FCollectedChoices; // row, entry of the choice column
};

// How many update windows are open.
int& MethodUpdateWindows();

} // namespace zelvane::analysis
