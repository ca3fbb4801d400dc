#pragma once
// Turning company names and closing dates into file names that stay inside their folder, are never
// hidden, and never give two companies the same name.
#include <QString>

namespace zelvane::converter {

// The closing date with every "/" and "." removed.
QString CleanDate(const QString& date);
// The company part of a table name, one for each company. Characters that could leave the folder
// or break a file name (separators, control characters, characters refused by common file
// systems), "%" itself and a leading "." are written "%" and their code in hexadecimal; a name too
// long for a file keeps its beginning and ends with "%~" and a hash of the whole name. Other names
// are left as they are, points and blanks included.
QString SafeCompanyPart(const QString& company);
// The date part: the same, with "_" written "%5F" too, so that the company part of a table name
// ends at its last "_".
QString SafeDatePart(const QString& cleanDate);
// "<company>_<date>" made safe, without extension.
QString YearTableName(const QString& company, const QString& closingDate);

} // namespace zelvane::converter
