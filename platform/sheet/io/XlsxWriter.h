#pragma once
// Writes a book as an OOXML workbook package (the bytes of an .xlsx file).
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/io/ZipPackage.h"

#include <QByteArray>
#include <QString>

namespace zelvane::sheet {

class TWorkbook;

// FileName only names the file in error messages. Throws EBookFileError.
QByteArray WriteXlsx(const TWorkbook& book, const TBookFormat& format, const QString& fileName);
// The same bytes handed to Sink in order, without holding the package whole.
void WriteXlsx(const TWorkbook& book, const TBookFormat& format, const QString& fileName, const TZipWriter::TSink& sink);

} // namespace zelvane::sheet
