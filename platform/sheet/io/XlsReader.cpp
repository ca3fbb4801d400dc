#include "platform/sheet/io/XlsReader.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/ChildLimits.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsValueStream.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstring>

namespace zelvane::sheet {

namespace {

// Takes the records of the reading process as they come; everything is checked, nothing trusted.
class TStreamReader {
public:
  TStreamReader(const QString& path, TWorkbook& book, qint64 maxCells) : FPath(path), FBook(book), FMaxCells(maxCells) {}

  // Consumes the complete records at the start of Data.
  void Feed(QByteArray& data) {
    qsizetype at = 0;
    while (!FEnded && Record(data, at)) {}
    data.remove(0, at);
  }
  bool Ended() const { return FEnded; }

private:
  [[noreturn]] void Damaged() const {
    throw EBookFileError(FPath, QString(), QStringLiteral("the reader of binary workbooks gave damaged output"));
  }

  static bool Take(const QByteArray& d, qsizetype& at, void* out, qsizetype n) {
    if (d.size() - at < n) return false;
    std::memcpy(out, d.constData() + at, std::size_t(n));
    at += n;
    return true;
  }
  bool TakeText(const QByteArray& d, qsizetype& at, QString& out) const {
    std::uint32_t n = 0;
    if (!Take(d, at, &n, sizeof n)) return false;
    if (n > kXlsMaxTextBytes) Damaged();
    if (d.size() - at < qsizetype(n)) return false;
    out = QString::fromUtf8(d.constData() + at, qsizetype(n));
    at += n;
    return true;
  }
  TSheet& CellSheet(std::uint32_t row, std::uint32_t col) {
    if (!FSheet || row < 1 || row > std::uint32_t(kMaxRows) || col < 1 || col > std::uint32_t(kMaxCols)) Damaged();
    if (++FCells > FMaxCells) throw EBookFileError(FPath, FSheet->Name(), QStringLiteral("the sheet's dimensions are too large"));
    return *FSheet;
  }

  // One record from At; false (At unchanged) when it is not complete yet.
  bool Record(const QByteArray& d, qsizetype& at) {
    qsizetype p = at;
    if (!FMagic) {
      char magic[4];
      if (!Take(d, p, magic, 4)) return false;
      if (std::memcmp(magic, kXlsStreamMagic, 4) != 0) Damaged();
      FMagic = true;
      at = p;
      return true;
    }
    char kind = 0;
    if (!Take(d, p, &kind, 1)) return false;
    std::uint32_t row = 0, col = 0;
    switch (kind) {
    case 'S': {
      QString name;
      if (!TakeText(d, p, name)) return false;
      if (!FBook.CheckSheetName(name).isEmpty()) name = QStringLiteral("Sheet%1").arg(FBook.SheetCount() + 1);
      FSheet = &FBook.AddSheet(name);
      break;
    }
    case 'N': {
      double value = 0;
      if (!Take(d, p, &row, 4) || !Take(d, p, &col, 4) || !Take(d, p, &value, 8)) return false;
      CellSheet(row, col).SetNumber(int(row), int(col), value);
      break;
    }
    case 'T': {
      QString text;
      if (!Take(d, p, &row, 4) || !Take(d, p, &col, 4) || !TakeText(d, p, text)) return false;
      CellSheet(row, col).SetText(int(row), int(col), text);
      break;
    }
    case 'E': {
      QString part, problem;
      if (!TakeText(d, p, part) || !TakeText(d, p, problem)) return false;
      throw EBookFileError(FPath, part, problem.isEmpty() ? QStringLiteral("the file cannot be read") : problem);
    }
    case 'Z': FEnded = true; break;
    default: Damaged();
    }
    at = p;
    return true;
  }

  QString FPath;
  TWorkbook& FBook;
  qint64 FMaxCells;
  qint64 FCells = 0;
  TSheet* FSheet = nullptr;
  bool FMagic = false;
  bool FEnded = false;
};

} // namespace

void ReadXlsValues(const QString& path, TWorkbook& book, const TXlsLimits& limits) {
  if (!QFileInfo(path).isFile()) throw EBookFileError(path, QString(), QStringLiteral("cannot open the file"));
  const QString program = QDir(ini::ProgramFolder()).filePath(QString::fromLatin1(kXlsReaderProgram));
  if (!QFileInfo(program).isExecutable())
    throw EBookFileError(path, QString(), QStringLiteral("the reader of binary workbooks is missing (%1)").arg(program));

  // The library behind the reader does not survive every damaged file: it runs in a process of
  // its own, with bounded memory and time, whose death is only an error.
  QProcess process;
  process.setProgram(program);
  process.setArguments({QFileInfo(path).absoluteFilePath(), QString::number(limits.MaxCells)});
  process.setStandardErrorFile(QProcess::nullDevice());
  ipc::LimitChildProcess(process, limits.CpuSeconds, limits.MemoryBytes);
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(10000))
    throw EBookFileError(path, QString(), QStringLiteral("the reader of binary workbooks cannot start (%1)").arg(process.errorString()));

  struct TStop {
    QProcess& P;
    ~TStop() {
      if (P.state() != QProcess::NotRunning) {
        P.kill();
        P.waitForFinished(5000);
      }
    }
  } stop{process};
  TStreamReader reader(path, book, limits.MaxCells);
  QByteArray pending;
  const QDeadlineTimer deadline(limits.WallMs);
  while (!reader.Ended() && process.state() != QProcess::NotRunning) {
    if (deadline.hasExpired())
      throw EBookFileError(path, QString(), QStringLiteral("reading the binary workbook takes too long"));
    if (process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)))) {
      pending += process.readAllStandardOutput();
      reader.Feed(pending);
    }
  }
  pending += process.readAllStandardOutput();
  reader.Feed(pending);
  if (reader.Ended()) return;
  process.waitForFinished(5000);
  if (process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0)
    throw EBookFileError(path, QString(), QStringLiteral("the file is damaged: its reader stopped (%1)")
                                              .arg(process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crash or limit reached")
                                                                                               : QStringLiteral("code %1").arg(process.exitCode())));
  throw EBookFileError(path, QString(), QStringLiteral("the file could not be read to its end"));
}

} // namespace zelvane::sheet
