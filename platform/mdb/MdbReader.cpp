#include "platform/mdb/MdbReader.h"

#include "platform/ini/Folders.h"
#include "platform/ipc/ChildLimits.h"
#include "platform/mdb/MdbStream.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelvane::mdb {

namespace {

// Parses the whole output of the reading process; nothing in it is trusted.
class TOutput {
public:
  TOutput(const QString& path, const QByteArray& data, qint64 maxRows) : FPath(path), FData(data), FMaxRows(maxRows) {}

  void Parse(QStringList& names, TMdbTable& table) {
    char magic[4];
    Take(magic, 4);
    if (std::memcmp(magic, kMdbStreamMagic, 4) != 0) Damaged();
    while (true) {
      char kind = 0;
      Take(&kind, 1);
      switch (kind) {
      case 'N': names << Text(); break;
      case 'C': {
        std::uint8_t k = 0;
        Take(&k, 1);
        if (k > std::uint8_t(TMdbKind::Binary) || table.Columns.size() >= kMdbMaxColumns) Damaged();
        table.Columns.push_back({Text(), TMdbKind(k)});
        break;
      }
      case 'R': {
        std::uint32_t n = 0;
        Take(&n, 4);
        if (n != table.Columns.size()) Damaged();
        if (qint64(table.Rows.size()) >= FMaxRows) throw EMdbError(FPath, QStringLiteral("the table has too many rows"));
        QStringList row;
        row.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
          std::uint8_t null = 0;
          Take(&null, 1);
          const QString t = Text();
          row << (null ? QString() : t.isNull() ? QStringLiteral("") : t);
        }
        table.Rows.push_back(std::move(row));
        break;
      }
      case 'E': throw EMdbError(FPath, Text());
      case 'Z':
        if (FAt != FData.size()) Damaged();
        return;
      default: Damaged();
      }
    }
  }

private:
  [[noreturn]] void Damaged() const { throw EMdbError(FPath, QStringLiteral("the file could not be read to its end")); }
  void Take(void* out, qsizetype n) {
    if (FData.size() - FAt < n) Damaged();
    std::memcpy(out, FData.constData() + FAt, std::size_t(n));
    FAt += n;
  }
  QString Text() {
    std::uint32_t n = 0;
    Take(&n, 4);
    if (n > kMdbMaxTextBytes || FData.size() - FAt < qsizetype(n)) Damaged();
    QString s = QString::fromUtf8(FData.constData() + FAt, qsizetype(n));
    FAt += n;
    return s;
  }

  QString FPath;
  const QByteArray& FData;
  qint64 FMaxRows;
  qsizetype FAt = 0;
};

QByteArray RunReader(const QString& path, const QStringList& extra, const TMdbLimits& limits) {
  if (!QFileInfo(path).isFile()) throw EMdbError(path, QStringLiteral("cannot open the file"));
  const QString program = QDir(ini::ProgramFolder()).filePath(QString::fromLatin1(kMdbReaderProgram));
  if (!QFileInfo(program).isExecutable())
    throw EMdbError(path, QStringLiteral("the reader of .mdb files is missing (%1)").arg(program));
  QProcess process;
  process.setProgram(program);
  process.setArguments(QStringList{QFileInfo(path).absoluteFilePath(), QString::number(limits.MaxRows)} + extra);
  process.setStandardErrorFile(QProcess::nullDevice());
  ipc::LimitChildProcess(process, limits.CpuSeconds, limits.MemoryBytes);
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(10000))
    throw EMdbError(path, QStringLiteral("the reader of .mdb files cannot start (%1)").arg(process.errorString()));
  QByteArray out;
  const QDeadlineTimer deadline(limits.WallMs);
  while (process.state() != QProcess::NotRunning) {
    if (deadline.hasExpired()) {
      process.kill();
      process.waitForFinished(5000);
      throw EMdbError(path, QStringLiteral("reading the file takes too long"));
    }
    process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 500)));
    out += process.readAllStandardOutput();
    if (out.size() > limits.MemoryBytes) {
      process.kill();
      process.waitForFinished(5000);
      throw EMdbError(path, QStringLiteral("the table is too large"));
    }
  }
  out += process.readAllStandardOutput();
  if (process.exitStatus() == QProcess::CrashExit)
    throw EMdbError(path, QStringLiteral("the file is damaged: its reader stopped (crash or limit reached)"));
  return out;
}

} // namespace

EMdbError::EMdbError(const QString& path, const QString& problem)
    : std::runtime_error((path + QStringLiteral(": ") + problem).toStdString()), Path(path), Problem(problem) {}

QString EMdbError::Message() const { return QStringLiteral("%1 : %2").arg(QDir::toNativeSeparators(Path), Problem); }

int TMdbTable::Column(const QString& name) const {
  for (size_t i = 0; i < Columns.size(); ++i)
    if (Columns[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

QString TMdbTable::Value(const QStringList& row, const QString& column) const {
  const int i = Column(column);
  return i >= 0 && i < row.size() ? row[i] : QString();
}

QStringList ReadMdbTableNames(const QString& path, const TMdbLimits& limits) {
  const QByteArray out = RunReader(path, {}, limits);
  QStringList names;
  TMdbTable none;
  TOutput(path, out, limits.MaxRows).Parse(names, none);
  return names;
}

TMdbTable ReadMdbTable(const QString& path, const QString& table, const TMdbLimits& limits) {
  const QByteArray out = RunReader(path, {table}, limits);
  QStringList names;
  TMdbTable result;
  result.Name = table;
  TOutput(path, out, limits.MaxRows).Parse(names, result);
  return result;
}

std::optional<double> MdbNumber(const QString& value) {
  if (value.isNull()) return std::nullopt;
  bool ok = false;
  const double d = QLocale::c().toDouble(value.trimmed(), &ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> MdbDate(const QString& value) {
  const QString t = value.trimmed();
  for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss"}) {
    const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

std::optional<int> MdbCompare(TMdbKind kind, const QString& stored, const QString& wanted) {
  auto order = [](const auto& a, const auto& b) { return a < b ? -1 : b < a ? 1 : 0; };
  switch (kind) {
  case TMdbKind::Number:
  case TMdbKind::Boolean: {
    const auto a = MdbNumber(stored), b = MdbNumber(wanted);
    if (!a || !b) return std::nullopt;
    return order(*a, *b);
  }
  case TMdbKind::Date: {
    const auto a = MdbDate(stored), b = MdbDate(wanted);
    if (!a || !b) return std::nullopt;
    return order(*a, *b);
  }
  default:
    if (stored.isNull()) return std::nullopt;
    return std::clamp(stored.trimmed().compare(wanted.trimmed(), Qt::CaseInsensitive), -1, 1);
  }
}

} // namespace zelvane::mdb
