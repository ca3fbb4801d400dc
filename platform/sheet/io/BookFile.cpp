#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsReader.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"

#include <QFileInfo>

namespace zelvane::sheet {

TBookFileType FileTypeOfPath(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("ztw")) return TBookFileType::Ztw;
  if (ext == QLatin1String("xls")) return TBookFileType::Xls;
  return TBookFileType::Xlsx;
}

TBookFileType ReadBookFile(const QString& path, TWorkbook& book, TBookFormat& format) {
  format.Clear();
  format.Attach(book);
  std::unique_ptr<TLargeBlock> keep;
  QByteArray data = ReadBookBytes(path, keep);
  if (IsCompoundFileData(data)) {
    data.clear();
    ReadXlsValues(path, book);
    return TBookFileType::Xls;
  }
  if (!IsZipData(data)) throw EBookFileError(path, QString(), QStringLiteral("not a workbook file"));
  ReadXlsx(data, path, book, format);
  return FileTypeOfPath(path) == TBookFileType::Ztw ? TBookFileType::Ztw : TBookFileType::Xlsx;
}

void WriteBookFile(const QString& path, const TWorkbook& book, const TBookFormat& format, TBookFileType type) {
  if (type == TBookFileType::Xls)
    throw EBookFileError(path, QString(), QStringLiteral("binary workbooks are read only; save as .xlsx"));
  // Straight into the temporary file: the package is never held whole.
  WriteBookBytesAtomic(
      path, [&](const TBookSink& sink) { WriteXlsx(book, format, path, sink); }, type == TBookFileType::Ztw);
}

} // namespace zelvane::sheet
