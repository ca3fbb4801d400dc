#pragma once
// A compiled formula back to text.
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/formula/Lexer.h"

#include <QString>

namespace zelvane::sheet {

class TSheet;

// Text without "=": sheet names bare in their current spelling, other books in brackets,
// upper-case columns and functions, the dialect's separators, "#REF!" for references that no
// longer exist. Home is the formula's sheet (may be null).
QString PrintFormula(const TFormula& formula, const TSheet* home, const TFormulaDialect& dialect);
// A formula of the cell (row, col): references anchored to the cell are printed from there.
QString PrintFormula(const TFormula& formula, const TSheet* home, int row, int col, const TFormulaDialect& dialect);

// A number as formula text: up to 15 significant digits, the dialect's decimal separator.
QString FormulaNumberText(double value, const TFormulaDialect& dialect);

} // namespace zelvane::sheet
