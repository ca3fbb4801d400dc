/*
 * Builds the links from empty forecast inputs to the figures they display. Each sheet is indexed
 * by its codes: row codes sit in its last used column, and column codes in its last used row. For
 * every sheet except the results sheet, the old links are cleared. Then each unlocked cell whose
 * row and column codes both resolve is linked to the results sheet, or to the volume-used row of
 * the same sheet for product volumes.
 */
#include "main/shell/workbook/CarriedInputs.h"

#include "platform/sheet/api/Book.h"

#include <QHash>

namespace zelvane::app {

namespace {

constexpr int kComponentsSheet = 1, kResultsSheet = 2;
// The volume of product k (1 to 12) is coded 100100 + 10000 k, its volume used 400 after.
constexpr int kFirstVolume = 110100, kLastVolume = 220100, kVolumeStep = 400;

// Row codes of a sheet (its last used column) to rows.
QHash<QString, int> RowCodes(const sheet::TSheet& sheet) {
  QHash<QString, int> rows;
  const int codeCol = sheet.LastCol();
  // If a code appears on several rows, the insert overwrites it, so the lowest row with that code
  // wins.
  for (int r = 1, last = sheet.LastRow(); r <= last && codeCol > 0; ++r) {
    const QString code = sheet.Text(r, codeCol);
    if (!code.isEmpty()) rows.insert(code, r);
  }
  return rows;
}

// Column codes of a sheet (its last used row) to columns.
QHash<QString, int> ColumnCodes(const sheet::TSheet& sheet) {
  QHash<QString, int> cols;
  const int codeRow = sheet.LastRow();
  // The bound is strict, so the last column is never read as a column code. That column holds the
  // row codes.
  for (int c = 1, last = sheet.LastCol(); c < last && codeRow > 0; ++c) {
    const QString code = sheet.Text(codeRow, c);
    if (!code.isEmpty()) cols.insert(code, c);
  }
  return cols;
}

} // namespace

int LinkCarriedInputs(sheet::TBook& book) {
  sheet::TWorkbook& content = book.Workbook();
  if (content.SheetCount() < kResultsSheet) return 0;
  const sheet::TSheet& results = content.Sheet(kResultsSheet);
  const QHash<QString, int> resultRows = RowCodes(results);
  const QHash<QString, int> resultCols = ColumnCodes(results);
  const sheet::TStyleTable& styles = book.Format().Styles;
  int linked = 0;
  for (int s = 1; s <= content.SheetCount(); ++s) {
    if (s == kResultsSheet) continue;
    const sheet::TSheet& sheet = content.Sheet(s);
    sheet::TCarriedCells& carried = book.Format().Sheet(sheet).Carried;
    // Links are rebuilt from scratch on every call, so reading a book again does not leave stale
    // or duplicated links.
    carried.Clear();
    const QHash<QString, int> rows = RowCodes(sheet);
    const QHash<QString, int> cols = ColumnCodes(sheet);
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
      // The source row is the results row coded "9" followed by this row's code, for example
      // "9110100" for code 110100.
      int sourceSheet = kResultsSheet, sourceRow = resultRows.value(u'9' + row.key());
      bool ok = false;
      const int code = row.key().toInt(&ok);
      // When there is no results row, a product volume on the components sheet falls back to its
      // own sheet. For example, code 110100 (110100 % 10000 == 100) takes the row coded 110500, in
      // the same column.
      if (sourceRow == 0 && ok && s == kComponentsSheet && code >= kFirstVolume && code <= kLastVolume &&
          code % 10000 == 100) {
        sourceSheet = s;
        sourceRow = rows.value(QString::number(code + kVolumeStep));
      }
      if (sourceRow == 0) continue;
      for (auto col = cols.cbegin(); col != cols.cend(); ++col) {
        // A link within the same sheet keeps the column. A link to the results sheet looks up the
        // column carrying the same column code there.
        const int sourceCol = sourceSheet == s ? col.value() : resultCols.value(col.key());
        if (sourceCol == 0) continue;
        const sheet::TCellSlot* slot = sheet.Slot(row.value(), col.value());
        // Cells without a slot and cells whose style is locked are skipped, so only editable
        // inputs are linked and counted.
        if (!slot || styles.Format(slot->Style).Locked) continue; // inputs only
        carried.Add(row.value(), col.value(), sourceSheet, sourceRow, sourceCol);
        ++linked;
      }
    }
  }
  return linked;
}

} // namespace zelvane::app
