#pragma once
// The workbook of the recalculation race: an input sheet of six columns and eight sheets of
// formulas reading it and each other, as the race script builds it.
#include "platform/sheet/core/Workspace.h"

#include <QString>

namespace zelvane::bench {

// Fills `book` with the input sheet and the eight formula sheets of `rows` rows; with `totals`,
// each formula sheet ends with a sum and an average row.
inline void FillRaceBook(sheet::TWorkbook& book, int rows, bool totals) {
  sheet::TSheet& input = book.AddSheet(QStringLiteral("Saisie"));
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 6; ++c) input.SetNumber(r, c, (r * 7 + c * 13) % 1000 + 0.5);
  for (int s = 1; s <= 8; ++s) {
    sheet::TSheet& sheet = book.AddSheet(QStringLiteral("Calc %1").arg(s));
    const QString prev = s == 1 ? QStringLiteral("Saisie") : QStringLiteral("'Calc %1'").arg(s - 1);
    for (int r = 1; r <= rows; ++r) {
      const QString R = QString::number(r);
      sheet.SetFormula(r, 1, QStringLiteral("%1!A%2*1.02+%1!B%2").arg(prev, R));
      sheet.SetFormula(r, 2, QStringLiteral("IF(A%1>500,A%1-Saisie!C%1,A%1+Saisie!D%1)").arg(R));
      sheet.SetFormula(r, 3, QStringLiteral("SUM(%1!A%2:F%2)/6").arg(prev, R));
      sheet.SetFormula(r, 4, QStringLiteral("ROUND(B%1*C%1/1000,2)").arg(R));
      sheet.SetFormula(r, 5, QStringLiteral("MAX(A%1,B%1)-MIN(C%1,D%1)").arg(R));
      sheet.SetFormula(r, 6, r % 50 == 0 ? QStringLiteral("SUM(D$1:D%1)").arg(R) : QStringLiteral("E%1+A%1*0.1").arg(R));
    }
    if (totals) {
      sheet.SetFormula(rows + 1, 1, QStringLiteral("SUM(A1:A%1)").arg(rows));
      sheet.SetFormula(rows + 1, 2, QStringLiteral("AVERAGE(B1:B%1)").arg(rows));
    }
  }
}

} // namespace zelvane::bench
