#pragma once
// Book files: reading any workbook file we know, writing .ztw and .xlsx atomically.
#include "platform/sheet/core/BookFormat.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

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

// One book of ReadBookFiles; Type is set once it is read.
struct TBookFileRead {
  QString Path;
  TWorkbook* Book = nullptr;
  TBookFormat* Format = nullptr;
  TBookFileType Type = TBookFileType::Xlsx;
};

// Reads the books as ReadBookFile would one after another, in the list's order, except that the
// sheets of all of them are read side by side; Done(i) runs once book i is read, before the next
// one goes into the workspace. The books share one workspace, which nothing else changes
// meanwhile. The first failure is thrown once the books before it are done: the others may then
// hold part of their file and must be thrown away.
void ReadBookFiles(std::vector<TBookFileRead>& reads, const std::function<void(std::size_t)>& done);

// Writes Book as Type (Ztw: masked first byte; Xlsx: plain) through a temporary file and a
// rename. Xls cannot be written and throws. Throws EBookFileError; the old file is then intact.
void WriteBookFile(const QString& path, const TWorkbook& book, const TBookFormat& format, TBookFileType type);

} // namespace zelvane::sheet
