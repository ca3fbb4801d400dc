#include "platform/text/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zelvane::text {

namespace {

const QLatin1String kTempMark(".zvtmp-");

bool ProcessRuns(qint64 pid) {
  if (pid <= 0) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

QString Target(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return path;
  const QString target = info.symLinkTarget();
  return target.isEmpty() ? path : target;
}

} // namespace

int RemoveStaleTempFiles(const QString& path) {
  const QFileInfo info(Target(path));
  const QDir dir = info.absoluteDir();
  const QString prefix = info.fileName() + kTempMark;
  int removed = 0;
  const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
  for (const QFileInfo& f : dir.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString rest = f.fileName().mid(prefix.size()); // "<pid>-<n>"
    const int dash = int(rest.indexOf(QLatin1Char('-')));
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    if (!ok || dash < 0) continue; // not one of ours
    if (pid == qint64(::getpid()) && f.lastModified().toUTC() > dayAgo) continue; // a write of this process
    if (ProcessRuns(pid) && f.lastModified().toUTC() > dayAgo) continue;
    if (QFile::remove(f.absoluteFilePath())) ++removed;
  }
  return removed;
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
  return WriteFileAtomic(
      path,
      [&data](QFile& file, QString* why) {
        if (file.write(data) == data.size()) return true;
        if (why) *why = file.errorString();
        return false;
      },
      error);
}

bool WriteFileAtomic(const QString& path, const std::function<bool(QFile& file, QString* error)>& write, QString* error) {
  static std::atomic<unsigned> counter{0};
  const QString target = Target(path);
  RemoveStaleTempFiles(target);
  const QString temp = target + kTempMark + QString::number(::getpid()) + QLatin1Char('-') + QString::number(++counter);
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    QFile::remove(temp);
    return false;
  };
  QFile file(temp);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(file.errorString());
  if (QFile::exists(target)) file.setPermissions(QFile::permissions(target));
  QString why;
  try {
    if (!write(file, &why)) {
      file.close();
      return fail(why.isEmpty() ? file.errorString() : why);
    }
  } catch (...) {
    file.close();
    QFile::remove(temp);
    throw;
  }
  if (!file.flush()) return fail(file.errorString());
  if (::fsync(file.handle()) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  file.close();
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  return true;
}

} // namespace zelvane::text
