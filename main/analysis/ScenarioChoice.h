#pragma once
// The choice of the active scenario (or the three-year plan) of the treasury and the seasonality:
// the current scenario's parts stored into the dossier file, the parameter switched, the chosen
// scenario's parts loaded, the model recalculated.
#include <QString>
#include <QStringList>

#include <functional>

namespace zelvane::analysis {

// What the dialog shows: the titles of the scenarios and the value of 10010001200 at opening.
struct TScenarioChoice {
  QStringList Titles;
  QString Initial;
};
TScenarioChoice ReadScenarioChoice();

// What the change asks of the program around it.
struct TScenarioSwitchHooks {
  std::function<bool()> Save;        // the main window's save command: true when the dossier was saved
  std::function<void()> Recalculate; // the full recalculation
  std::function<void()> Refresh;     // graph titles, the current document repainted
};
TScenarioSwitchHooks ProgramScenarioHooks();

enum class TSwitchOutcome {
  Cancelled,   // a box was answered with Annuler, or the save did not happen
  Unchanged,   // nothing to switch (no file of its own under a name, no books)
  Switched,    // parts stored into the file and the chosen ones loaded
  SwitchedAnew, // "Non": the current parts dropped, the chosen ones loaded or reset
  Failed,      // an error: the parameter and the sheets put back, a message shown
};

// The change to `chosen` ("0" the three-year plan, "n" scenario n), with its questions.
TSwitchOutcome ChangeScenario(const QString& chosen, const TScenarioSwitchHooks& hooks);

// The box of a dossier without a file on disk.
QString SaveFirstText();

} // namespace zelvane::analysis
