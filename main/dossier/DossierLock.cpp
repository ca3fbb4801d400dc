#include "main/dossier/DossierLock.h"

#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <pwd.h>
#include <unistd.h>

namespace zelvane::dossier {

namespace {

QString UserName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
  if (user.isEmpty())
    if (const passwd* entry = ::getpwuid(::getuid())) user = QString::fromLocal8Bit(entry->pw_name);
  return user.isEmpty() ? QStringLiteral("?") : user;
}

// Commas and semicolons separate the fields.
QString Field(QString text) {
  text.replace(QLatin1Char(','), QLatin1Char('_'));
  text.replace(QLatin1Char(';'), QLatin1Char('_'));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

} // namespace

QString TLockHolder::Text() const {
  const QDateTime local = Since.toLocalTime();
  return QStringLiteral("%1 sur %2 (processus %3) depuis le %4 à %5")
      .arg(User, Host)
      .arg(Process)
      .arg(local.toString(QStringLiteral("dd/MM/yyyy")), local.toString(QStringLiteral("HH:mm")));
}

QString TDossierLock::LockPath(const QString& dossierFile) {
  const QFileInfo info(dossierFile);
  return info.absoluteDir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

std::optional<TLockHolder> TDossierLock::ReadHolder(const QString& dossierFile) {
  QFile file(LockPath(dossierFile));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // "user,host,process,time;"
  const QString line = QString::fromUtf8(file.read(4096)).section(QLatin1Char(';'), 0, 0).trimmed();
  const QStringList fields = line.split(QLatin1Char(','));
  if (fields.size() < 4) return std::nullopt;
  TLockHolder holder;
  holder.User = fields[0];
  holder.Host = fields[1];
  bool ok = false;
  holder.Process = fields[2].toLongLong(&ok);
  holder.Since = QDateTime::fromString(fields[3], Qt::ISODate);
  if (!ok || !holder.Since.isValid()) return std::nullopt;
  holder.Since = holder.Since.toUTC();
  return holder;
}

bool TDossierLock::IsStale(const TLockHolder& holder) {
  if (holder.Host == text::HostName()) return !text::ProcessRuns(holder.Process);
  return holder.Since < QDateTime::currentDateTimeUtc().addDays(-1);
}

bool TDossierLock::IsThisProcess(const TLockHolder& holder) {
  return holder.Host == text::HostName() && holder.Process == qint64(::getpid());
}

std::optional<TLockHolder> TDossierLock::OtherHolder(const QString& dossierFile) {
  const std::optional<TLockHolder> holder = ReadHolder(dossierFile);
  if (!holder || IsThisProcess(*holder) || IsStale(*holder)) return std::nullopt;
  return holder;
}

bool TDossierLock::Acquire(const QString& dossierFile, QString* error) {
  const QString file = QFileInfo(dossierFile).absoluteFilePath();
  if (const std::optional<TLockHolder> other = OtherHolder(file)) {
    if (error) *error = LockedDossierText(file, *other);
    return false;
  }
  if (file != FFile) Release();
  const QString line = Field(UserName()) + QLatin1Char(',') + Field(text::HostName()) + QLatin1Char(',') +
                       QString::number(::getpid()) + QLatin1Char(',') +
                       QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QStringLiteral(";\n");
  QString why;
  // Advisory and written anew at each open: a lock lost in a power cut costs nothing, no sync.
  if (!text::WriteFileAtomic(LockPath(file), line.toUtf8(), &why, {}, text::TSync::Unsynced)) {
    if (error) *error = why;
    return false;
  }
  // Two processes taking a free dossier at once: the lock file names the one that wrote last.
  const std::optional<TLockHolder> now = ReadHolder(file);
  if (!now || !IsThisProcess(*now)) {
    if (error) *error = now ? LockedDossierText(file, *now) : why;
    return false;
  }
  FFile = file;
  return true;
}

void TDossierLock::Release() {
  if (FFile.isEmpty()) return;
  if (const std::optional<TLockHolder> holder = ReadHolder(FFile); holder && IsThisProcess(*holder))
    QFile::remove(LockPath(FFile));
  FFile.clear();
}

TDossierLock& OpenDossierLock() {
  static TDossierLock lock;
  return lock;
}

QString LockedDossierText(const QString& dossierFile, const TLockHolder& holder) {
  return QStringLiteral("Le dossier %1 est ouvert par %2.").arg(QFileInfo(dossierFile).fileName(), holder.Text());
}

} // namespace zelvane::dossier
