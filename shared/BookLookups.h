#pragma once
// Look-ups inside a workbook of the dossier: a column by its code, a sheet by its name.
#include "platform/sheet/core/Workspace.h"

#include <QString>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::shared {

// The first row, from 1 to the last used one, whose cell in the last used column (the code column of
// the current sheet) is exactly `code`; 0 when there is none, for an empty code or without a book.
int FindCodeRow(const sheet::TBook* book, const QString& code);
// The text of the row's cell in the code column; empty without a book.
QString GetRowCode(const sheet::TBook* book, int row);
// The first column, from 1 to the last used one, whose cell in the last used row (the code line of the
// current sheet) is exactly `code`; 0 when there is none, for an empty code or without a book.
int FindCodeColumn(const sheet::TBook* book, const QString& code);
// The first sheet whose name equals `name` once both have a–z upper-cased; the sheet count + 1 when
// none does (0 for a book without sheets or without a book).
int FindSheetIndexNoCase(const sheet::TBook* book, const QString& name);
// The loaded book of the dossier whose table name is `table` (case ignored); null when none.
sheet::TBook* BookOfTable(const QString& table);
// Recalculates the valuation book while `ValuationRecalcOn` is set; what its recalculation gives
// (nothing when it did not run).
sheet::TRecalcResult RecalcValuationBook();

// The program's own writes through locked cells: protection off (when `off`) for the guard's scope,
// the book's switch as it was on every exit.
class TProtectionGuard {
public:
  TProtectionGuard(sheet::TBook& book, bool off = true);
  ~TProtectionGuard();
  TProtectionGuard(const TProtectionGuard&) = delete;
  TProtectionGuard& operator=(const TProtectionGuard&) = delete;

private:
  sheet::TBook& FBook;
  bool FWas;
};

} // namespace zelvane::shared
