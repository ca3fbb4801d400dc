#include "main/output/print/LeftOut.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "shared/BookLookups.h"

#include <algorithm>
#include <vector>

namespace zelvane::print {

namespace {

// Rows that say how the model works (which columns hold what, flags its formulas read).
struct TInstruction {
  const char* Sheet;
  const char* Code;
};
constexpr TInstruction kInstructions[] = {
    {"Historique", "13000"},          // the change columns' note
    {"Historique", "827000"},         // consolidation mode per column, read by the checks
    {"Historique", "909300"},         // year with figures, a flag of the formulas
    {"Historique", "905000"},         // the checks' overall mark (1 when one fails), each check printed above it
    {"Historique", "800400"},         // the VAT rate the payment terms use without the 2058-C's VAT, a setting
    {"CorrectifsSIGBilan", "10000"},  // which columns hold amounts and corrections
};

// The row's code (the sheet's last used column) from its value, without formatting it.
QString CodeOf(const sheet::TBook& book, int row, int codeCol) {
  const sheet::TValue v = book.Value(row, codeCol);
  if (v.IsText()) return v.AsText();
  if (v.IsNumber()) return QString::number(qint64(v.AsNumber()));
  return QString();
}

// A sheet with rows of instructions.
bool HoldsInstructions(const QString& sheet) {
  for (const TInstruction& i : kInstructions)
    if (sheet.compare(QString::fromUtf8(i.Sheet), Qt::CaseInsensitive) == 0) return true;
  return false;
}

} // namespace

bool IsValuationValueColumn(const sheet::TBook& book, int col) {
  if (col < 3) return false;
  const QString sheet = book.SheetName(book.Sheet());
  const char* control = sheet == QStringLiteral("ChoixMéthodes") ? "10000" : sheet == QStringLiteral("ChoixTauxParam") ? "11000" : nullptr;
  for (const char* code : {"26000", "30000", control})
    if (code && shared::FindCodeColumn(&book, QString::fromLatin1(code)) == col) return false;
  return true;
}

bool ShowsValuationValue(const sheet::TBook& book, const sheet::TArea& area, int bodyRow1) {
  std::vector<int> values;
  for (int c = std::max(3, area.Col1); c <= area.Col2; ++c)
    if (!book.ColHidden(c) && IsValuationValueColumn(book, c)) values.push_back(c);
  for (int r = std::max(area.Row1, bodyRow1); r <= area.Row2; ++r) {
    if (book.RowHidden(r)) continue;
    for (int c : values)
      if (!book.Text(r, c).trimmed().isEmpty()) return true;
  }
  return false;
}

bool IsInstructionRow(const sheet::TBook& book, int row) {
  const QString sheet = book.SheetName(book.Sheet());
  if (!HoldsInstructions(sheet)) return false;
  const QString code = CodeOf(book, row, book.LastCol());
  if (code.isEmpty()) return false;
  for (const TInstruction& i : kInstructions)
    if (code == QLatin1String(i.Code) && sheet.compare(QString::fromUtf8(i.Sheet), Qt::CaseInsensitive) == 0) return true;
  // The IAS/IFRS blocks of the history: rows without a label that carry a block's code.
  bool ok = false;
  const long number = code.toLong(&ok);
  return ok && number >= 910000 && number < 920000 && sheet.compare(QStringLiteral("Historique"), Qt::CaseInsensitive) == 0 &&
         book.Text(row, 1).trimmed().isEmpty();
}

} // namespace zelvane::print
