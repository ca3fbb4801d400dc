/*
 * Reads the valuation book's sheet "service" into the process-wide table of sheet areas, then
 * answers lookups of a sheet's record. Each area corner is found by selecting the reference
 * written in the book and reading back the book's sheet, row and column. Building therefore moves
 * the book's selection and active sheet, so it runs under the busy mark, while lookups only read
 * the table.
 */
#include "main/shell/panes/EvaluationSheetTable.h"

#include "platform/sheet/api/Book.h"

namespace zelvane::app {

namespace {

// The sheet of a reference "'Name'!A1" when the book has a sheet of exactly that name, else 0.
int ReferencedSheet(const sheet::TBook& book, const QString& reference) {
  // A reference without "!" has no sheet part and gives 0; "'Sheet 2'!A1" looks for a sheet named
  // exactly "Sheet 2".
  const int bang = reference.indexOf(QLatin1Char('!'));
  if (bang < 0) return 0;
  QString name = reference.left(bang);
  name.remove(QLatin1Char('\''));
  for (int s = 1; s <= book.NumSheets(); ++s)
    if (book.SheetName(s) == name) return s;
  return 0;
}

} // namespace

TEvaluationSheetTable& EvaluationSheetTable() {
  static TEvaluationSheetTable table{};
  return table;
}

void BuildEvaluationSheetTable(sheet::TBook& book, bool* busy) {
  // The mark is lowered by its destructor, so an exception thrown by the book still clears the
  // caller's flag.
  struct TBusyMark {
    bool* Flag;
    explicit TBusyMark(bool* flag) : Flag(flag) {
      if (Flag) *Flag = true;
    }
    ~TBusyMark() {
      if (Flag) *Flag = false;
    }
  } mark(busy);
  TEvaluationSheetTable& table = EvaluationSheetTable();
  // Cleared first, so a record whose reference no longer resolves stays zero instead of keeping an
  // earlier build's values.
  table.fill(TEvaluationSheet{});
  int service = 0;
  for (int s = 1; s <= book.NumSheets() && !service; ++s)
    if (book.SheetName(s) == QLatin1String("service")) service = s;
  if (!service) return;
  for (int k = 0; k < kEvaluationSheetCount; ++k) {
    const int row = k + 2;
    const QString first = book.Text(service, row, 2).trimmed();
    if (!ReferencedSheet(book, first)) continue;
    TEvaluationSheet& r = table[std::size_t(k)];
    // Selecting the reference lets the book resolve it; its active position is then the area's
    // top-left corner.
    book.SetSelection(first);
    r.Sheet = book.Sheet();
    r.TopRow = book.Row();
    r.LeftCol = book.Col() - 1;
    // Puts the selection back on the sheet "service" before the column C reference is selected.
    book.SetSelection(QStringLiteral("service!B2"));
    book.SetSelection(book.Text(service, row, 3).trimmed());
    r.BottomRow = book.Row();
    r.RightCol = book.Col();
  }
  if (table[0].Sheet > 0) book.SetSheet(table[0].Sheet);
}

const TEvaluationSheet* FindEvaluationSheet(int sheet) {
  // Zero marks an unfilled record, so without this guard sheet 0 would match the first empty
  // record.
  if (sheet <= 0) return nullptr;
  for (const TEvaluationSheet& r : EvaluationSheetTable())
    if (r.Sheet == sheet) return &r;
  return nullptr;
}

} // namespace zelvane::app
