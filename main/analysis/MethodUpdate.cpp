/*
 * Compares the "ChoixMéthodes" sheet of the valuation book with the valuation method list and
 * keeps in Entries the methods whose state text or recommendation no longer matches the last
 * confirmation. Collect saves a copy of the choice column and builds the first entries. Step and
 * RunSteps write one recommendation at a time into the choice column and recalculate, so
 * recommendations that depend on other choices can follow. Confirm writes the entries' choices
 * back and records user overrides in the method list, and Revert puts the saved copy back. Each
 * public method calls Prepare first.
 */
#include "main/analysis/MethodUpdate.h"

#include "main/params/ValuationMethods.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace zelvane::analysis {

namespace {
// These are the texts written to the choice column; advice cells are compared with kTrue
// case-insensitively, so any other non-empty advice counts as not recommended.
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");
} // namespace

// A process-wide counter returned by reference so callers can raise and lower it; it starts at
// zero.
int& MethodUpdateWindows() {
  static int open = 0;
  return open;
}

TMethodUpdate::TMethodUpdate(sheet::TBook& valuation) : FBook(valuation) {}

// Finds the columns coded 3000 (state), 10000 (choice) and 11000 (advice) and makes the sheet
// current. The other members read these fields. Returns false when the sheet or any of the three
// columns is missing.
bool TMethodUpdate::Prepare() {
  FSheet = FBook.FindSheet(QStringLiteral("ChoixMéthodes"));
  if (FSheet < 1) return false;
  FBook.SetSheet(FSheet);
  FStateCol = shared::FindCodeColumn(&FBook, QStringLiteral("3000"));
  FChoiceCol = shared::FindCodeColumn(&FBook, QStringLiteral("10000"));
  FAdviceCol = shared::FindCodeColumn(&FBook, QStringLiteral("11000"));
  return FStateCol > 0 && FChoiceCol > 0 && FAdviceCol > 0;
}

std::vector<std::pair<QString, TMethodUpdate::TRowInfo>> TMethodUpdate::VisibleRows() const {
  std::vector<std::pair<QString, TRowInfo>> rows;
  const int header = shared::FindCodeRow(&FBook, QStringLiteral("62000-2000"));
  // Rows start under the row coded 62000-2000, or at row 77 when that code is absent; the book's
  // last row is excluded.
  const int first = header > 0 ? header + 1 : 77;
  const int last = FBook.LastRow() - 1;
  for (int row = first; row <= last; ++row) {
    try {
      // Hidden rows and rows with an empty advice cell are skipped; a row that throws is logged
      // and skipped, so the scan goes on.
      if (FBook.RowHidden(row)) continue;
      const QString advice = FBook.Text(FSheet, row, FAdviceCol).trimmed();
      if (advice.isEmpty()) continue;
      rows.push_back({shared::GetRowCode(&FBook, row),
                      TRowInfo{row, FBook.Text(FSheet, row, 2), FBook.Text(FSheet, row, FStateCol), advice.compare(kTrue, Qt::CaseInsensitive) == 0}});
    } catch (const std::exception& e) {
      qDebug().noquote() << QStringLiteral("ChoixMéthodes, row %1: %2").arg(row).arg(QString::fromUtf8(e.what()));
    }
  }
  return rows;
}

void TMethodUpdate::AddEntry(const QString& key, const TRowInfo& info, bool state) {
  // A row code with no method in the list gives no entry. A method changed by the user becomes a
  // forced entry that keeps its retained choice; otherwise the choice starts as the
  // recommendation.
  const params::TMethObj* m = params::ValuationMethods().Find(key);
  if (!m) return;
  TMethodEntry e{key, info.Row, info.Title, info.State, info.Recommended, m->ChangedByUser, m->Name, state, false};
  e.Choice = e.Forced ? m->Retained : info.Recommended;
  Entries.push_back(e);
}

int TMethodUpdate::ChangeCount() const {
  int n = 0;
  for (const TMethodEntry& e : Entries) n += e.Forced ? 0 : 1;
  return n;
}

bool TMethodUpdate::Collect() {
  Entries.clear();
  FCollectedChoices.clear();
  if (!Prepare()) return false;
  // Saves the choice column for Revert, from the row under 62000-2000 (row 2 when the code is
  // missing) to the row before the last. This can cover more rows than VisibleRows.
  for (int row = std::max(shared::FindCodeRow(&FBook, QStringLiteral("62000-2000")), 1) + 1; row < FBook.LastRow(); ++row)
    FCollectedChoices.emplace_back(row, FBook.Entry(FSheet, row, FChoiceCol));
  for (const auto& [key, info] : VisibleRows()) {
    params::TMethObj* m = params::ValuationMethods().Find(key);
    if (!m) continue;
    // Working restarts from the confirmed state, so Step counts changes from the last
    // confirmation.
    m->Working = m->Retained;
    if (info.State != m->Name || info.Recommended != m->Retained) AddEntry(key, info, m->Retained);
  }
  return true;
}

bool TMethodUpdate::Step() {
  if (!Prepare()) return false;
  bool changed = false;
  const auto before = VisibleRows();
  for (auto& [key, m] : params::ValuationMethods().Items()) {
    if (m.ChangedByUser) continue;
    // Only the first non-forced method, in list order, whose recommendation differs from its
    // working state is written; both loops stop there. Each step therefore changes one method
    // before the recalculation updates the others.
    for (const auto& [rowKey, info] : before)
      if (rowKey == key && info.Recommended != m.Working) {
        FBook.SetText(FSheet, info.Row, FChoiceCol, info.Recommended ? kTrue : kFalse);
        m.Working = info.Recommended;
        changed = true;
        break;
      }
    if (changed) break;
  }
  {
    // Recalculates with events off, then restores the previous setting, whether or not anything
    // changed, so Rebuild reads current values.
    const bool events = FBook.EventsEnabled();
    FBook.SetEventsEnabled(false);
    FBook.Recalc();
    FBook.SetEventsEnabled(events);
  }
  Rebuild(changed);
  return changed;
}

// Without a change, a method is listed when it differs from its confirmed state. After a change,
// it is compared with its working state, and is still listed when only its confirmed state
// differs. This keeps methods moved by earlier steps in the list.
void TMethodUpdate::Rebuild(bool changed) {
  Entries.clear();
  const auto after = VisibleRows();
  for (const auto& [key, info] : after) {
    const params::TMethObj* m = params::ValuationMethods().Find(key);
    if (!m) continue;
    if (!changed) {
      if (info.State != m->Name || info.Recommended != m->Retained) AddEntry(key, info, m->Retained);
    } else if (info.State != m->Name || info.Recommended != m->Working) {
      AddEntry(key, info, m->Working);
    } else if (info.Recommended != m->Retained) {
      AddEntry(key, info, m->Retained);
    }
  }
}

int TMethodUpdate::RunSteps() {
  // With 5 methods, at most 10 steps. Returns at the first step that changes nothing or fails
  // Prepare.
  const int bound = 2 * params::ValuationMethods().Count();
  int steps = 0;
  for (int i = 0; i < bound; ++i) {
    if (!Step()) return steps;
    ++steps;
  }
  // The bound reached: the entries since the last confirmation.
  if (Prepare()) Rebuild(false);
  return steps;
}

void TMethodUpdate::Revert() {
  if (!Prepare()) return;
  bool changed = false;
  // Writes back only cells that differ from the saved copy and recalculates only if one did;
  // before any Collect the copy is empty.
  for (const auto& [row, entry] : FCollectedChoices)
    if (FBook.Entry(FSheet, row, FChoiceCol) != entry) {
      FBook.SetEntry(FSheet, row, FChoiceCol, entry);
      changed = true;
    }
  if (!changed) return;
  const bool events = FBook.EventsEnabled();
  FBook.SetEventsEnabled(false);
  FBook.Recalc();
  FBook.SetEventsEnabled(events);
}

void TMethodUpdate::Confirm() {
  if (!Prepare()) return;
  for (const TMethodEntry& e : Entries) {
    params::TMethObj* m = params::ValuationMethods().Find(e.Key);
    if (!m) continue;
    // The advice is reread without a recalculation. When it matches the choice, the method follows
    // recommendations again; otherwise the state text, the choice and the advice are stored as an
    // override.
    FBook.SetText(FSheet, e.Row, FChoiceCol, e.Choice ? kTrue : kFalse);
    const bool recommended = FBook.Text(FSheet, e.Row, FAdviceCol).trimmed().compare(kTrue, Qt::CaseInsensitive) == 0;
    if (recommended == e.Choice) {
      m->ChangedByUser = false;
    } else {
      m->ChangedByUser = true;
      m->Name = FBook.Text(FSheet, e.Row, FStateCol);
      m->Retained = e.Choice;
      m->Preconisation = recommended ? kTrue : kFalse;
    }
  }
}

QString ShownName(const TMethodEntry& e, const QString& stored) { return e.Title.trimmed().isEmpty() ? stored : e.Title; }

} // namespace zelvane::analysis
