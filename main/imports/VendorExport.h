#pragma once
// The vendor's text export: one line per code, a quoted code then one quoted value per year,
// separated by commas. Identity lines come first; the accounts start at the line of code "AA".
#include "main/imports/ImportDictionary.h"

#include <QByteArray>
#include <QString>

namespace zelvane::imports {

// The fields of one line joined by "¤" (code first). From the accounts on, an empty field is 0.
QString NormalizeExportLine(const QString& line, bool accountsStarted);

// Clears Dictionary, stores "EUR" = " " (a file naming no unit is in euros) and every line's code
// and values. Text is UTF-8 when valid, else Windows-1252.
void ReadVendorExportText(const QByteArray& data, TImportDictionary& dictionary);
// Throws EImportError naming the file when it cannot be read.
void ReadVendorExport(const QString& path, TImportDictionary& dictionary);

} // namespace zelvane::imports
