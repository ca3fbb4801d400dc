#pragma once
// The dossier parameters: one per row of the sheet "Param Sav" of the parameter book, found by
// its 11-digit code in the range "PARAM_CODES", its value in column 3 of the row.
//
// A code that is not in the range reads as "" and 0, and a write to it changes nothing (both leave
// a debug-trace line). Errors of the book (no parameter book, no range) show "Erreur interne
// Zelvane 7 " and the operation returns.
#include <QString>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::params {

// The row of the code; 0 when the code is absent or after an internal error.
int GetParamRow(const QString& code);
// Text cell: its text; number: rounded to the nearest integer, halves to even; otherwise "".
QString GetParamValue(const QString& code);
// The cell's number (0 for a text or an empty cell).
double GetParamNumber(const QString& code);
// A whole number: a number cell truncated, a text cell read as a number (0 when it is none).
int GetParamInt(const QString& code);
// Writes as typed: a number text becomes a number, anything else text (a leading "=" included:
// values from outside never become formulas). The identity codes of `IsTextParam` keep the text as
// typed ("04 78 00 00 00", "00012345600017"), without the leading "'" that marks a text entry.
void SetParamValue(const QString& code, const QString& value);
// Identity parameters that are codes, not amounts: postcode, telephone, fax, registration number,
// activity codes.
bool IsTextParam(const QString& code);
void SetParamNumber(const QString& code, double value);
void SetParamInt(const QString& code, int value);
void SetParamBool(const QString& code, bool value);
// The value cell `offset` rows below the code's row (blocks such as the capital holders): its text
// as shown; the write stores text, never a formula.
QString GetParamTextAt(const QString& code, int offset);
void SetParamTextAt(const QString& code, int offset, const QString& text);
// The title of scenario `index` (two cells from the block at "10010000700", three rows apart);
// empty unless `windowKind` is the parameters window (0).
QString GetScenarioTitle(int windowKind, int index);

// The text GetParamValue gives for a number.
QString ParamNumberText(double value);
// "NbAnnee" of "Administrateur" (fiscal years of the installation), default 3.
int FiscalYearCount();

// The balance-sheet presentation of the annual accounts: the named cell "INDBIL" of the parameter
// book, 1 Anglo-Saxon, 0 European; 1 without the book or the cell, where a write changes nothing.
int BalanceSheetPresentation();
void SetBalanceSheetPresentation(int value);

} // namespace zelvane::params
