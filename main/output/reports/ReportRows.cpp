/*
 * Keeps report rows in a deque in writing order, plus a hash from "table-row" keys to deque
 * indices. Find is one hash lookup, while FindRow scans the list and returns the first match.
 * Adding a row under a key that is already present replaces that key's index entry.
 */
#include "main/output/reports/ReportRows.h"

namespace zelvane::reports {

void TReportRows::Clear() {
  FList.clear();
  FIndex.clear();
}

void TReportRows::Add(const TReportRow& row) {
  FList.push_back(row);
  FIndex.insert(Key(row.Table, row.Row), FList.size() - 1);
}

TReportRow* TReportRows::Find(int table, int row) {
  const auto it = FIndex.constFind(Key(table, row));
  return it == FIndex.constEnd() ? nullptr : &FList[it.value()];
}

const TReportRow* TReportRows::Find(int table, int row) const { return const_cast<TReportRows*>(this)->Find(table, row); }

const TReportRow* TReportRows::FindRow(const QString& code, const QString& sheet, const QString& book, int comment) const {
  for (size_t i = 0; i < FList.size(); ++i) {
    const TReportRow& r = FList[i];
    if (r.Comment == comment && r.RowCode == code && r.Sheet == sheet && r.Book == book) return &r;
  }
  return nullptr;
}

// Rows below `row` keep their order but are renumbered by subtracting `row`. A split at 3 turns
// rows 4 and 5 into rows 1 and 2 of `to`, and each row's index entry moves with it.
void TReportRows::Rekey(int table, int row, int to) {
  for (size_t i = 0; i < FList.size(); ++i) {
    TReportRow& r = FList[i];
    if (r.Table != table || r.Row <= row) continue;
    FIndex.remove(Key(r.Table, r.Row));
    r.Table = to;
    r.Row -= row;
    FIndex.insert(Key(r.Table, r.Row), i);
  }
}

} // namespace zelvane::reports
