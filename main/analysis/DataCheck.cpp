/*
 * Scans one sheet's used area from the bottom-right corner and collects the unlocked cells whose
 * type is text or error, each with its row's column-1 label and a message. The caller's kind is
 * copied unchanged into every problem. The book's current sheet is switched for the scan and put
 * back by a scope guard on every return after the switch.
 */
#include "main/analysis/DataCheck.h"

#include "platform/sheet/api/Book.h"

#include <QScopeGuard>
#include <cstdlib>

namespace zelvane::analysis {

std::vector<TDataProblem> ScanDataProblems(sheet::TBook& book, int sheet, int kind) {
  std::vector<TDataProblem> out;
  if (sheet < 1 || sheet > book.NumSheets()) return out;
  const int before = book.Sheet();
  const auto restore = qScopeGuard([&] { book.SetSheet(before); });
  book.SetSheet(sheet);
  const int lastRow = book.LastRow(), lastCol = book.LastCol();
  for (int row = lastRow; row >= 20; --row) {
    if (book.RowHidden(row)) continue;
    const QString label = book.Text(sheet, row, 1).trimmed();
    if (label.isEmpty()) continue;
    for (int col = lastCol; col >= 3; --col) {
      // The absolute value is compared, so a negative type code counts as the matching positive
      // type.
      const int type = std::abs(book.Type(sheet, row, col));
      if (type != sheet::ctText && type != sheet::ctError) continue;
      if (book.CellFormat(sheet, row, col).Locked) continue;
      QString problem;
      // An error value takes precedence. Otherwise, an empty text means the formula produced an
      // empty string, and any other text stands where a number belongs.
      if (type == sheet::ctError) problem = QStringLiteral("Erreur dans cellule");
      else if (book.Text(sheet, row, col).isEmpty()) problem = QStringLiteral("Formule générant une chaîne vide");
      else problem = QStringLiteral("Formule générant un texte au lieu d'un nombre");
      out.push_back({label, problem, kind, row, col});
    }
  }
  return out;
}

} // namespace zelvane::analysis
