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

struct TBookFileRead::TState {
  TState(const QString& path, TWorkbook& book, TBookFormat& format) : Path(path), Book(book), Format(format) {}
  QString Path;
  TWorkbook& Book;
  TBookFormat& Format;
  std::unique_ptr<TLargeBlock> Keep;
  QByteArray Data;
  bool Binary = false;
  std::unique_ptr<TXlsxRead> Package;
};

TBookFileRead::TBookFileRead(const QString& path, TWorkbook& book, TBookFormat& format)
    : FState(std::make_unique<TState>(path, book, format)) {}
TBookFileRead::~TBookFileRead() = default;

void TBookFileRead::Prepare() {
  TState& s = *FState;
  s.Format.Clear();
  s.Format.Attach(s.Book);
  s.Data = ReadBookBytes(s.Path, s.Keep);
  if (IsCompoundFileData(s.Data)) {
    // (its values are written as edits are: all on the workspace's thread)
    s.Data.clear();
    s.Binary = true;
    return;
  }
  if (!IsZipData(s.Data)) throw EBookFileError(s.Path, QString(), QStringLiteral("not a workbook file"));
  s.Package = std::make_unique<TXlsxRead>(s.Data, s.Path, s.Book, s.Format);
  s.Package->Prepare();
}

void TBookFileRead::PrepareCells() {
  if (FState->Package) FState->Package->PrepareCells();
}

TBookFileType TBookFileRead::Finish() {
  TState& s = *FState;
  if (s.Binary) {
    ReadXlsValues(s.Path, s.Book);
    return TBookFileType::Xls;
  }
  s.Package->Finish();
  return FileTypeOfPath(s.Path) == TBookFileType::Ztw ? TBookFileType::Ztw : TBookFileType::Xlsx;
}

TBookFileType ReadBookFile(const QString& path, TWorkbook& book, TBookFormat& format) {
  TBookFileRead read(path, book, format);
  read.Prepare();
  read.PrepareCells();
  return read.Finish();
}

void WriteBookFile(const QString& path, const TWorkbook& book, const TBookFormat& format, TBookFileType type) {
  if (type == TBookFileType::Xls)
    throw EBookFileError(path, QString(), QStringLiteral("binary workbooks are read only; save as .xlsx"));
  // Straight into the temporary file: the package is never held whole.
  WriteBookBytesAtomic(
      path, [&](const TBookSink& sink) { WriteXlsx(book, format, path, sink); }, type == TBookFileType::Ztw);
}

} // namespace zelvane::sheet
