// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as a
// binary workbook, read through zvxlsread of the program folder (build it too). Whatever becomes of
// the reader, the caller gets values or an error.
#include "platform/ini/Folders.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zelvane::sheet;

int FuzzXlsFile(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  zelvane::ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  const QString path = dir.filePath(QStringLiteral("fuzz.xls"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("fuzz.xls"));
  TXlsLimits limits;
  limits.MaxCells = 1 << 18;
  limits.WallMs = 20000;
  try {
    ReadXlsValues(path, book, limits);
  } catch (const ESheetError&) {
  }
  return 0;
}
