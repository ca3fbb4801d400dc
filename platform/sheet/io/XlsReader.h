#pragma once
// Reads the values of a binary workbook (.xls): every sheet, numbers, texts, dates as serial numbers.
#include "platform/sheet/io/XlsValueStream.h"

#include <QString>

namespace zelvane::sheet {

class TWorkbook;

// What reading one binary workbook may take. The reading runs in a process of its own (the
// program zvxlsread of the program folder); reaching a limit stops it and is an error.
struct TXlsLimits {
  qint64 MaxCells = 64ll << 20;
  qint64 MemoryBytes = kXlsMemoryBytes;
  int CpuSeconds = kXlsCpuSeconds;
  int WallMs = kXlsWallMs; // three times what a 10 MB workbook takes
};

// Book must have no sheets. Throws EBookFileError naming the file and the sheet at fault; a
// file that makes the reader crash, run out of memory or time is such an error too.
void ReadXlsValues(const QString& path, TWorkbook& book, const TXlsLimits& limits = {});

} // namespace zelvane::sheet
