// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as a
// workbook package (masked or not). What reads is written and read again; that second reading must
// succeed.
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"

#include <cstdlib>

using namespace zelvane::sheet;

int FuzzXlsxPackage(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  UnmaskBookBytes(bytes);
  TReadLimits limits;
  limits.Zip.MaxTotalSize = 64 << 20;
  limits.MaxCells = 1 << 18;
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("fuzz.xlsx"));
  TBookFormat format;
  format.Attach(book);
  try {
    ReadXlsx(bytes, QStringLiteral("fuzz.xlsx"), book, format, limits);
  } catch (const ESheetError&) {
    return 0;
  }
  const QByteArray written = WriteXlsx(book, format, QStringLiteral("fuzz.xlsx"));
  TWorkspace again;
  TWorkbook& back = again.AddBook(QStringLiteral("fuzz.xlsx"));
  TBookFormat backFormat;
  backFormat.Attach(back);
  try {
    ReadXlsx(written, QStringLiteral("fuzz.xlsx"), back, backFormat);
  } catch (const ESheetError& e) {
    fprintf(stderr, "what was written does not read: %s\n", qPrintable(e.Message()));
    std::abort();
  }
  return 0;
}
