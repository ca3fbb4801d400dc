#pragma once
// Reads an OOXML workbook package into an empty book: cells with their cached values, formulas,
// styles, sizes, hidden flags, names, protection, frozen panes, page set-up and sheet objects.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/io/ZipPackage.h"

#include <QByteArray>
#include <QString>

namespace zelvane::sheet {

class TWorkbook;

struct TReadLimits {
  TZipLimits Zip;
  // Cell storage a file may ask for (rows reserved over all columns of a sheet).
  qint64 MaxCellSlots = 16ll << 20;
  // Cells of all sheets together.
  qint64 MaxCells = 4ll << 20;
};

// Book must have no sheets. Throws EBookFileError naming FileName and the part at fault; the book
// may then hold part of the file and must be thrown away.
void ReadXlsx(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format,
              const TReadLimits& limits = {});

} // namespace zelvane::sheet
