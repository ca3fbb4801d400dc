#pragma once
// The value converter: the amounts of the selected cells divided by a conversion value, either as
// the rounded result or as a formula dividing the old content.
#include <QString>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::imports {

struct TConversion {
  double Factor = 0;
  QString FormulaFactor; // canonical number text, "."
  bool AsFormula = true;
};

// The factor typed with "," or "."; false with Error for zero or no number (nothing is changed).
bool ReadConversion(const QString& text, bool asFormula, TConversion& conversion, QString& error);

struct TConversionResult {
  int Converted = 0;
  int Locked = 0; // protected cells left unchanged
};

// Every cell of every range of Book's selection: numbers and formulas giving numbers change;
// the selection shrinks to its first cell.
TConversionResult ConvertSelection(sheet::TBook& book, const TConversion& conversion);

} // namespace zelvane::imports
