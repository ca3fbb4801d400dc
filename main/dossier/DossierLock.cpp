#include "main/dossier/DossierLock.h"

#include "platform/text/AtomicFile.h"
#include "platform/text/FileRead.h"
#include "shared/LanguageLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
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

QString OpeningElsewhereText(const QString& dossierFile) {
  return shared::LanguageText(7603, "Le dossier %1 est ouvert par un autre programme, qui est en train de le prendre.")
      .arg(QFileInfo(dossierFile).fileName());
}

QString TLockHolder::Text() const {
  const QDateTime local = Since.toLocalTime();
  return shared::LanguageText(7602, "%1 sur %2 (processus %3) depuis le %4 à %5")
      .arg(User, Host)
      .arg(Process)
      .arg(local.toString(QStringLiteral("dd/MM/yyyy")), local.toString(QStringLiteral("HH:mm")));
}

QString TDossierLock::LockPath(const QString& dossierFile) {
  const QFileInfo info(dossierFile);
  return info.absoluteDir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

std::optional<TLockHolder> TDossierLock::ReadHolder(const QString& dossierFile) {
  QFile file;
  if (!text::OpenRegularFile(file, LockPath(dossierFile), 1 << 16)) return std::nullopt;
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

TDossierLock::TDossierLock(TDossierLock&& other) noexcept : FFile(std::move(other.FFile)), FHandle(other.FHandle) {
  other.FFile.clear();
  other.FHandle = -1;
}

TDossierLock& TDossierLock::operator=(TDossierLock&& other) noexcept {
  if (this == &other) return *this;
  Release();
  FFile = std::move(other.FFile);
  FHandle = other.FHandle;
  other.FFile.clear();
  other.FHandle = -1;
  return *this;
}

bool TDossierLock::Acquire(const QString& dossierFile, QString* error) {
  const QString file = QFileInfo(dossierFile).absoluteFilePath();
  if (Held() && file == FFile) return true;
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QByteArray name = QFile::encodeName(LockPath(file));
  // The lock is ours to make: its failure is told about the dossier the user chose, in its folder.
  auto unwritable = [&](int why) {
    return refuse(shared::LanguageText(8614, "%1 : écriture impossible (%2)").arg(QDir::toNativeSeparators(file), text::NewFileErrnoText(why, file)));
  };
  // A line of another host or of a program that writes it without the flock still counts.
  if (const std::optional<TLockHolder> other = OtherHolder(file)) return refuse(LockedDossierText(file, *other));
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return unwritable(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      ::close(fd);
      if (why != EWOULDBLOCK) return unwritable(why);
      const std::optional<TLockHolder> holder = ReadHolder(file);
      return refuse(holder ? LockedDossierText(file, *holder) : OpeningElsewhereText(file));
    }
    // Its holder may have removed the file between our open and our flock: the lock is the file
    // that stands under the name.
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || ::lstat(name.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
      ::close(fd);
      continue;
    }
    if (const std::optional<TLockHolder> other = OtherHolder(file)) {
      ::close(fd);
      return refuse(LockedDossierText(file, *other));
    }
    const QByteArray line = (Field(UserName()) + QLatin1Char(',') + Field(text::HostName()) + QLatin1Char(',') +
                             QString::number(::getpid()) + QLatin1Char(',') +
                             QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QStringLiteral(";\n"))
                                .toUtf8();
    // Written in place, unsynced: the flock is on this very file, and a line lost in a power cut
    // costs nothing.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.constData(), size_t(line.size()), 0) != line.size()) {
      const int why = errno;
      ::unlink(name.constData());
      ::close(fd);
      return unwritable(why);
    }
    Release();
    FFile = file;
    FHandle = fd;
    return true;
  }
  return refuse(OpeningElsewhereText(file));
}

void TDossierLock::Release() {
  if (FHandle < 0) return;
  // Removed while still held: whoever opened the old file finds it no longer stands under the name.
  ::unlink(QFile::encodeName(LockPath(FFile)).constData());
  ::close(FHandle);
  FHandle = -1;
  FFile.clear();
}

TDossierLock& OpenDossierLock() {
  static TDossierLock lock;
  return lock;
}

QString LockedDossierText(const QString& dossierFile, const TLockHolder& holder) {
  return shared::LanguageText(7601, "Le dossier %1 est ouvert par %2.").arg(QFileInfo(dossierFile).fileName(), holder.Text());
}

QString ReadOnlyOpenQuestion(const QString& dossierFile, const TLockHolder& holder) {
  return LockedDossierText(dossierFile, holder) + u'\r' +
         shared::LanguageText(7604, "Voulez-vous l'ouvrir en lecture seule ? Il ne pourra être enregistré que sous un autre nom.");
}

QString ReadOnlySaveQuestion(const QString& dossierFile, const QString& holder) {
  return shared::LanguageText(8600, "Le dossier %1 est ouvert en lecture seule (il est ouvert par %2).\nIl ne peut être enregistré que sous un "
                                    "autre nom. Voulez-vous l'enregistrer sous un autre nom ?")
      .arg(QFileInfo(dossierFile).fileName(), holder);
}

QString ReadOnlyMark() { return shared::LanguageText(8601, "lecture seule"); }

} // namespace zelvane::dossier
