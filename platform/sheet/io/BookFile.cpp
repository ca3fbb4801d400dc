#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsReader.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>

namespace zelvane::sheet {

TBookFileType FileTypeOfPath(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("ztw")) return TBookFileType::Ztw;
  if (ext == QLatin1String("xls")) return TBookFileType::Xls;
  return TBookFileType::Xlsx;
}

TBookFileType ReadBookFile(const QString& path, TWorkbook& book, TBookFormat& format) {
  std::vector<TBookFileRead> reads{{path, &book, &format}};
  ReadBookFiles(reads, nullptr);
  return reads.front().Type;
}

void ReadBookFiles(std::vector<TBookFileRead>& reads, const std::function<void(std::size_t)>& done) {
  struct TJob {
    std::unique_ptr<TLargeBlock> Keep;
    QByteArray Data;
    std::unique_ptr<TXlsxRead> Steps; // null for a binary workbook, read whole on its turn
    std::exception_ptr Failed;
  };
  std::vector<TJob> jobs(reads.size());
  // The workbook parts one by one, up to the first failure.
  std::size_t begun = 0;
  for (; begun < reads.size(); ++begun) {
    TBookFileRead& r = reads[begun];
    TJob& job = jobs[begun];
    try {
      r.Format->Clear();
      r.Format->Attach(*r.Book);
      job.Data = ReadBookBytes(r.Path, job.Keep);
      if (IsCompoundFileData(job.Data)) {
        job.Data.clear();
        continue;
      }
      if (!IsZipData(job.Data)) throw EBookFileError(r.Path, QString(), QStringLiteral("not a workbook file"));
      job.Steps = std::make_unique<TXlsxRead>(job.Data, r.Path, *r.Book, *r.Format);
      job.Steps->Begin();
    } catch (...) {
      job.Failed = std::current_exception();
      break;
    }
  }
  // The books side by side on the workers, the largest first, each reading its sheets one after
  // another; a book alone reads its sheets side by side.
  {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < begun; ++i)
      if (jobs[i].Steps) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return jobs[a].Data.size() > jobs[b].Data.size(); });
    const int sheetThreads = order.size() > 1 ? 1 : 0;
    ForEachOnWorkers(order.size(), [&](std::size_t k) {
      TJob& job = jobs[order[k]];
      try {
        job.Steps->ParseSheets(sheetThreads);
      } catch (...) {
        job.Failed = std::current_exception();
      }
    });
  }
  // Into the workspace in order.
  for (std::size_t i = 0; i < reads.size(); ++i) {
    TBookFileRead& r = reads[i];
    TJob& job = jobs[i];
    if (job.Failed) std::rethrow_exception(job.Failed);
    if (job.Steps) {
      job.Steps->Finish();
      r.Type = FileTypeOfPath(r.Path) == TBookFileType::Ztw ? TBookFileType::Ztw : TBookFileType::Xlsx;
    } else {
      ReadXlsValues(r.Path, *r.Book);
      r.Type = TBookFileType::Xls;
    }
    job.Steps.reset(); // before the bytes it reads
    job.Keep.reset();
    if (done) done(i);
  }
}

void WriteBookFile(const QString& path, const TWorkbook& book, const TBookFormat& format, TBookFileType type) {
  if (type == TBookFileType::Xls)
    throw EBookFileError(path, QString(), QStringLiteral("binary workbooks are read only; save as .xlsx"));
  // Straight into the temporary file: the package is never held whole.
  WriteBookBytesAtomic(
      path, [&](const TBookSink& sink) { WriteXlsx(book, format, path, sink); }, type == TBookFileType::Ztw);
}

} // namespace zelvane::sheet
