#pragma once
// The shift or permutation of the three history years (sheet columns 3, 4, 5 of history sheet 1):
// which year goes to which column, the automatic shifts by one year, and the move itself.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

// One list of the dialog: an existing year (its sheet column) or a new closing date.
struct TYearChoice {
  int Column = 0; // 3..5, 0 for a new year
  QString Text;   // the closing date shown
};
using TYearChoices = std::array<TYearChoice, 3>;

// The years of the workbook: the closing dates of columns 3..5 (text trimmed, a number as a
// short date), each list on its own column; `items` receives the texts the lists offer.
TYearChoices ReadYears(const sheet::TBook& history, int closingRow, QList<TYearChoice>* items = nullptr);

// "<< Décaler auto" (towards N-2) and "Décaler auto >>" (towards N); a closing date that is not a
// date leaves the choices as they were and returns the message naming it.
std::optional<QString> ShiftTowardsOld(TYearChoices& choices);
std::optional<QString> ShiftTowardsNew(TYearChoices& choices);

// The box of a year chosen twice; empty when every column is chosen once.
QString DuplicateYearMessage(const TYearChoices& choices);

// What the move asks of the dossier around it.
struct TYearShiftHooks {
  std::function<void(int historyColumn)> ResetColumn; // RazHistoColumn (1..3)
  std::function<void()> Recalculate;
};
// Moves the columns where the lists put them (every source read before anything is written),
// resets the new years, writes the closing dates, copies the identification codes to new years,
// normalises the labels. Locked cells keep their content.
void ApplyYears(sheet::TBook& history, const TYearChoices& choices, int closingRow, const TYearShiftHooks& hooks);

} // namespace zelvane::analysis
