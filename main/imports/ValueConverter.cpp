/*
 * Parses a conversion value and divides the numeric cells of a sheet selection by it, either
 * replacing the amounts with rounded results or wrapping the existing content in a division
 * formula.
 */
#include "main/imports/ValueConverter.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"

#include <QLocale>
#include <cmath>

namespace zelvane::imports {

bool ReadConversion(const QString& text, bool asFormula, TConversion& conversion, QString& error) {
  QString t = text.trimmed();
  // Spaces, no-break spaces included, are removed and a comma becomes the decimal point: "1 000,5"
  // reads as 1000.5.
  t.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
  bool ok = false;
  const double factor = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(factor)) {
    error = QStringLiteral("La valeur de conversion « %1 » n'est pas un nombre.").arg(text);
    return false;
  }
  if (factor == 0) {
    error = QStringLiteral("La valeur de conversion ne peut pas être nulle.");
    return false;
  }
  conversion.Factor = factor;
  // Fifteen significant digits in C-locale text give the factor as it is written into formulas,
  // always with a dot.
  conversion.FormulaFactor = QString::number(factor, 'g', 15);
  conversion.AsFormula = asFormula;
  return true;
}

TConversionResult ConvertSelection(sheet::TBook& book, const TConversion& conversion) {
  TConversionResult result;
  const int s = book.Sheet();
  const bool protectedBook = book.EnableProtection();
  const int ranges = book.SelectionCount();
  const sheet::TArea first = book.SelectionArea(0);
  for (int i = 0; i < ranges; ++i) {
    const sheet::TArea a = book.SelectionArea(i);
    // Each area is clipped to the used part of the sheet, at least row and column 1, so a
    // whole-column selection scans only filled rows.
    const int lastRow = std::min(a.Row2, std::max(book.LastRow(), 1));
    const int lastCol = std::min(a.Col2, std::max(book.LastCol(), 1));
    for (int r = a.Row1; r <= lastRow; ++r)
      for (int c = a.Col1; c <= lastCol; ++c) {
        if (!book.Value(s, r, c).IsNumber()) continue;
        // Locked cells are skipped and counted only while protection is on.
        if (protectedBook && book.CellFormat(s, r, c).Locked) {
          ++result.Locked;
          continue;
        }
        if (conversion.AsFormula) {
          const QString formula = book.Formula(s, r, c);
          // A constant becomes its own formula: 1234.5 with factor 1000 gives (1234.5)/1000, and a
          // formula A1*2 gives (A1*2)/1000.
          const QString old = formula.isEmpty() ? QString::number(book.Number(s, r, c), 'g', 15) : formula;
          book.SetFormula(s, r, c, u'(' + old + QStringLiteral(")/") + conversion.FormulaFactor);
        } else
          book.SetNumber(s, r, c, std::round(book.Number(s, r, c) / conversion.Factor * 100) / 100);
        ++result.Converted;
      }
  }
  // The first area was read before the loop, so the selection collapses to its top-left cell.
  book.SetSelection(first.Row1, first.Col1, first.Row1, first.Col1);
  return result;
}

} // namespace zelvane::imports
