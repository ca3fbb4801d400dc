#pragma once
// Book files: reading any workbook file we know, writing .ztw and .xlsx atomically.
#include "platform/sheet/core/BookFormat.h"

#include <QString>
#include <memory>

namespace zelvane::sheet {

class TWorkbook;

// The kind of a file as read; handed back on save.
enum class TBookFileType { Ztw = 1, Xlsx = 2, Xls = 3 };

// The type a path names by its extension (".ztw" Ztw, ".xls" Xls, anything else Xlsx).
TBookFileType FileTypeOfPath(const QString& path);

// Reads Path into Book, which must have no sheets, and Format (cleared first). The file is
// recognised by its content: a zip package (masked or not) or a binary workbook. Throws
// EBookFileError naming the file and the part; Book may then hold part of the file and must be
// thrown away. The file itself is never written.
TBookFileType ReadBookFile(const QString& path, TWorkbook& book, TBookFormat& format);

// ReadBookFile in steps, for books read side by side (see TXlsxRead): Prepare, then PrepareCells
// once the books its formulas name have their sheets, on any thread; Finish on the workspace's
// thread once the book is in the workspace it stays in. Each throws EBookFileError as
// ReadBookFile does.
class TBookFileRead {
public:
  TBookFileRead(const QString& path, TWorkbook& book, TBookFormat& format);
  ~TBookFileRead();
  TBookFileRead(const TBookFileRead&) = delete;
  TBookFileRead& operator=(const TBookFileRead&) = delete;
  void Prepare();
  void PrepareCells();
  TBookFileType Finish();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Writes Book as Type (Ztw: masked first byte; Xlsx: plain) through a temporary file and a
// rename. Xls cannot be written and throws. Throws EBookFileError; the old file is then intact.
void WriteBookFile(const QString& path, const TWorkbook& book, const TBookFormat& format, TBookFileType type);

} // namespace zelvane::sheet
