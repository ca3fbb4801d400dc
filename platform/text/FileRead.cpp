#include "platform/text/FileRead.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/PlatformTexts.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvane::text {

QString NotRegularFileText() {
  return PlatformText(9521, "ce n'est pas un fichier ordinaire (tube, périphérique ou dossier)");
}

QString TooLargeFileText(qint64 size, qint64 maxBytes) {
  return PlatformText(9522, "fichier trop volumineux (%1 octets ; %2 au plus)").arg(size).arg(maxBytes);
}

QString FileErrorText(const QFileDevice& file, int error) {
  if (error == ENOENT) return PlatformText(9523, "fichier introuvable");
  if (error != 0) return ErrnoText(error);
  switch (file.error()) {
  case QFileDevice::NoError: return QString();
  case QFileDevice::ReadError: return PlatformText(9566, "erreur de lecture du fichier");
  case QFileDevice::WriteError: return PlatformText(9567, "erreur d'écriture du fichier");
  case QFileDevice::OpenError: return PlatformText(9568, "le fichier ne peut pas être ouvert");
  case QFileDevice::ResourceError: return KnownErrnoText(ENOSPC); // what Qt reports a full disk as
  default: return PlatformText(9570, "erreur de fichier (%1)").arg(file.errorString());
  }
}

bool OpenRegularFile(QFile& file, const QString& path, qint64 maxBytes, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int code = errno;
    if (code == ENOENT) return fail(PlatformText(9523, "fichier introuvable"));
    return fail(ErrnoText(code));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int code = errno;
    ::close(fd);
    return fail(ErrnoText(code));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(NotRegularFileText());
  }
  if (qint64(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(TooLargeFileText(qint64(st.st_size), maxBytes));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(FileErrorText(file));
  }
  return true;
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& data, QString* error) {
  QFile file;
  if (!OpenRegularFile(file, path, maxBytes, error)) return false;
  // A file grown since it was measured is read up to the limit and one byte more.
  const qint64 size = file.size();
  data.resize(qsizetype(size));
  qint64 got = 0;
  while (got < size) {
    const qint64 n = file.read(data.data() + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  data.resize(qsizetype(got));
  if (got == size) {
    char chunk[1 << 16];
    while (data.size() <= maxBytes) {
      const qint64 n = file.read(chunk, sizeof chunk);
      if (n <= 0) break;
      data.append(chunk, qsizetype(n));
    }
  }
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = FileErrorText(file);
    return false;
  }
  if (data.size() > maxBytes) {
    if (error) *error = TooLargeFileText(data.size(), maxBytes);
    data.clear();
    return false;
  }
  return true;
}

bool IsOtherThanRegularFile(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return !S_ISREG(st.st_mode);
}

} // namespace zelvane::text
