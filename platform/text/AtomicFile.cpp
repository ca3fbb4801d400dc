#include "platform/text/AtomicFile.h"

#include "platform/text/FileRead.h"
#include "platform/text/PlatformTexts.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvane::text {

namespace {

const QLatin1String kTempMark(".zvtmp-");

QString SystemError() { return ErrnoText(errno); }

// The host as it may stand in a file name.
QString HostPart() {
  QString host = HostName();
  for (QChar& c : host)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20) c = u'_';
  return host;
}

// Syncs the folder that holds Path so that the rename itself survives a crash.
void SyncFolder(const QString& path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

} // namespace

QString KnownErrnoText(int error) {
  switch (error) {
  case ENOSPC:
  case EDQUOT:
    return PlatformText(9500, "disque plein");
  case EACCES:
  case EPERM:
    return PlatformText(9501, "accès refusé");
  case EROFS:
    return PlatformText(9502, "dossier en lecture seule");
  default:
    return QString();
  }
}

QString NewFileErrnoText(int error, const QString& file) {
  if (error == ENOENT && QFileInfo(QFileInfo(file).absolutePath()).isDir()) return PlatformText(9503, "le dossier n'accepte pas de nouveau fichier");
  return ErrnoText(error);
}

QString ErrnoText(int error) {
  if (const QString known = KnownErrnoText(error); !known.isEmpty()) return known;
  switch (error) {
  case ENOENT: return PlatformText(9504, "dossier introuvable");
  case ENOTDIR: return PlatformText(9505, "un élément du chemin n'est pas un dossier");
  case ENAMETOOLONG: return PlatformText(9506, "nom trop long");
  case EEXIST: return PlatformText(9507, "le fichier existe déjà");
  case EIO: return PlatformText(9508, "erreur de lecture ou d'écriture du disque");
  case EISDIR: return PlatformText(9509, "c'est un dossier");
  case ELOOP: return PlatformText(9510, "trop de liens symboliques en chaîne");
  case EMFILE:
  case ENFILE: return PlatformText(9511, "trop de fichiers ouverts");
  case EBUSY:
  case ETXTBSY: return PlatformText(9512, "fichier occupé");
  case EFBIG: return PlatformText(9513, "fichier trop volumineux");
  case ENOTEMPTY: return PlatformText(9514, "dossier non vide");
  case EXDEV: return PlatformText(9515, "autre système de fichiers");
  case ENOMEM: return PlatformText(9516, "mémoire insuffisante");
  case ENXIO:
  case ENODEV: return PlatformText(9517, "périphérique absent");
  default: return PlatformText(9518, "erreur système n° %1").arg(error);
  }
}

QString HostName() {
  static const QString host = [] {
    const QString h = QSysInfo::machineHostName();
    return h.isEmpty() ? QStringLiteral("localhost") : h;
  }();
  return host;
}

bool ProcessRuns(qint64 pid) {
  if (pid <= 0) return false;
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
  // A process that has ended but is not yet reaped (a zombie) runs no more.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.read(512);
  const qsizetype close = line.lastIndexOf(')');
  return close < 0 || close + 2 >= line.size() || (line[close + 2] != 'Z' && line[close + 2] != 'X');
}

void RestrictToOwner(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR)) ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
}

QString LinkRefusal(const QString& path) {
  return PlatformText(9519, "%1 : ce nom est un lien symbolique ; le fichier n'est pas écrit à travers lui.").arg(path);
}

int RemoveStaleTempFiles(const QString& path) {
  const QFileInfo info(path);
  const QDir dir = info.absoluteDir();
  const QString prefix = info.fileName() + kTempMark;
  int removed = 0;
  const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
  const QString thisHost = HostPart();
  // The names compared here, not through a name filter: a filter is a pattern compiled at each
  // call, which costs more than the listing.
  QFileInfoList temps;
  for (QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System); it.hasNext();)
    if (QFileInfo f = it.nextFileInfo(); f.fileName().startsWith(prefix, Qt::CaseInsensitive)) temps << f;
  for (const QFileInfo& f : temps) {
    // "[<host>-]<pid>-<n>": read from the right, a host name may hold dashes.
    const QString rest = f.fileName().mid(prefix.size());
    const int last = int(rest.lastIndexOf(QLatin1Char('-')));
    if (last <= 0) continue; // not one of ours
    bool numbered = false;
    rest.mid(last + 1).toULongLong(&numbered);
    const int before = int(rest.lastIndexOf(QLatin1Char('-'), last - 1));
    bool ok = false;
    const qint64 pid = rest.mid(before + 1, last - before - 1).toLongLong(&ok);
    if (!ok || !numbered) continue;
    const QString host = before < 0 ? thisHost : rest.left(before);
    const bool old = f.lastModified().toUTC() <= dayAgo;
    if (!old) {
      if (host != thisHost) continue; // another host's process cannot be asked
      if (pid == qint64(::getpid()) || ProcessRuns(pid)) continue; // a write under way
    }
    if (QFile::remove(f.absoluteFilePath())) ++removed;
  }
  return removed;
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error, QFileDevice::Permissions newFilePermissions,
                     TSync sync) {
  return WriteFileAtomic(
      path,
      [&data](QFile& file, QString* why) {
        if (file.write(data) == data.size()) return true;
        if (why) *why = FileErrorText(file);
        return false;
      },
      error, newFilePermissions, sync);
}

bool WriteFileAtomic(const QString& path, const std::function<bool(QFile& file, QString* error)>& write, QString* error,
                     QFileDevice::Permissions newFilePermissions, TSync sync) {
  static std::atomic<unsigned> counter{0};
  const QFileInfo info(path);
  if (info.isSymLink()) {
    if (error) *error = LinkRefusal(path);
    return false;
  }
  // A pipe, a device or a folder in the file's place is never replaced.
  if (IsOtherThanRegularFile(path)) {
    if (error) *error = PlatformText(9520, "%1 : %2").arg(path, NotRegularFileText());
    return false;
  }
  const QString target = path;
  RemoveStaleTempFiles(target);
  const QString temp = target + kTempMark + HostPart() + QLatin1Char('-') + QString::number(::getpid()) + QLatin1Char('-') +
                       QString::number(++counter);
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    QFile::remove(temp);
    return false;
  };
  const bool exists = info.exists();
  QFile file(temp);
  // Created with the permissions it ends with: nothing is readable by others even for a moment.
  const QFileDevice::Permissions permissions =
      exists ? QFile::permissions(target)
             : (newFilePermissions ? newFilePermissions
                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
  errno = 0;
  const bool opened = exists || newFilePermissions ? file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)
                                                   : file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  // The reason of the call that just failed: its errno in words when the user can act on it.
  auto reason = [&target](int code, const QString& otherwise) {
    if (code == ENOENT) return PlatformText(9520, "%1 : %2").arg(target, NewFileErrnoText(code, target));
    const QString known = KnownErrnoText(code);
    if (!known.isEmpty()) return PlatformText(9520, "%1 : %2").arg(target, known);
    return code ? PlatformText(9520, "%1 : %2").arg(target, ErrnoText(code)) : otherwise;
  };
  if (!opened) return fail(reason(errno, PlatformText(9520, "%1 : %2").arg(target, FileErrorText(file))));
  // The umask may have narrowed what was asked; an existing file's own permissions are put back.
  if (exists || newFilePermissions) file.setPermissions(permissions);
  QString why;
  try {
    errno = 0;
    if (!write(file, &why)) {
      const int code = errno;
      file.close();
      return fail(reason(code, why.isEmpty() ? FileErrorText(file) : why));
    }
  } catch (...) {
    file.close();
    QFile::remove(temp);
    throw;
  }
  errno = 0;
  if (!file.flush()) return fail(reason(errno, PlatformText(9520, "%1 : %2").arg(target, FileErrorText(file))));
  if (sync == TSync::Synced && ::fsync(file.handle()) != 0) return fail(PlatformText(9520, "%1 : %2").arg(target, SystemError()));
  errno = 0;
  file.close();
  // Data a file system keeps until the close (network shares) fails there.
  if (file.error() != QFileDevice::NoError) return fail(reason(errno, PlatformText(9520, "%1 : %2").arg(target, FileErrorText(file))));
  // A link put in the file's place while it was written is not followed either: rename replaces it.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
    return fail(PlatformText(9520, "%1 : %2").arg(target, SystemError()));
  if (sync == TSync::Synced) SyncFolder(target);
  return true;
}

} // namespace zelvane::text
