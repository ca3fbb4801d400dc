#pragma once
// Lenient reading of numbers (period values, note lists, thresholds, forced scores) and the
// number lists of the knowledge files, under the process-wide separators.
#include "expert/engine/ExpertDefs.h"

#include <QStringList>

namespace zelvane::expert {

// Leading blanks, "(", "+" and "-" are passed over (each "-" changes the sign); the decimal and
// thousands separators are exchanged when the text shows them the other way round; every
// character but digits and the decimal separator is dropped; no digit reads 0. Throws
// text::EConvertError when two decimal separators remain.
Extended StrToFloatLenient(const QString& text);
// The same, false instead of the error.
bool TryStrToFloatLenient(const QString& text, Extended& value);

// Lists of the knowledge files are read up to their 255th character.
inline constexpr int kMaxListLength = 255;

// Items of a list separated by `separator` (runs count as one, ends ignored).
QStringList SplitList(const QString& text, QChar separator);
// The names of a ";"-separated list (components, filters, charts): each trimmed, empty ones
// left out.
QStringList SplitNames(const QString& text);
// A blank-separated list whose decimal point may be "." or ",".
std::vector<Extended> ReadPointOrCommaList(const QString& text);
// A blank-separated list where only "," is a decimal point ("." is dropped).
std::vector<Extended> ReadCommaOnlyList(const QString& text);
// A comma-separated list with "." as decimal point.
std::vector<Extended> ReadCommaSeparatedList(const QString& text);
// Every "." replaced by the process decimal separator.
QString DotToDecimal(const QString& text);

} // namespace zelvane::expert
