#pragma once
// The treasury parameters: one per row of the range "PARAMTRES_CODES" of the treasury book, the
// code in the range's first column, the value the number in column 3 of the same row.
//
// A code missing from the range (or a dossier without the range or the book) reads 0 and a write
// to it changes nothing; both leave a debug-trace line.
#include <QString>

namespace zelvane::analysis {

// Rounded to the nearest integer, halves to even.
int GetTreasuryParamInt(const QString& code);
double GetTreasuryParamFloat(const QString& code);
void SetTreasuryParamFloat(const QString& code, double value);

} // namespace zelvane::analysis
