#include "platform/paradox/StagedFiles.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace zelvane::paradox {

namespace {
std::atomic<unsigned> gCounter{0};

bool WriteAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}
// Puts `temp` in place of `final` at once for every reader. The two names are swapped and the old
// file then removed: a plain rename over an existing file makes some file systems (ext4) write the
// new file out before the rename returns, which made replacing tables several times slower than
// writing new ones; the data now reaches the disk later, as it does for new tables.
bool Replace(const QByteArray& temp, const QByteArray& final) {
  if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, final.constData(), RENAME_EXCHANGE) == 0) {
    if (::unlink(temp.constData()) == 0) return true;
    // What stood there was no file (a folder): put it back, as a plain rename would have refused.
    ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, final.constData(), RENAME_EXCHANGE);
    return false;
  }
  return std::rename(temp.constData(), final.constData()) == 0;
}
} // namespace

TStagedFiles::~TStagedFiles() { Discard(); }

bool TStagedFiles::Write(const QString& finalPath, const QByteArray& data) {
  const QByteArray final = QFile::encodeName(finalPath);
  // A free name takes the file at once; an existing file is only replaced on commit.
  if (const int fd = ::open(final.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); fd >= 0) {
    const bool ok = WriteAll(fd, data.constData(), data.size());
    if (::close(fd) != 0 || !ok) {
      ::unlink(final.constData());
      return false;
    }
    const std::lock_guard lock(FMutex);
    FFiles.emplace_back(finalPath, finalPath);
    return true;
  }
  if (errno != EEXIST) return false;
  const QByteArray pid = QByteArray::number(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray temp = final + ".~" + pid + "-" + QByteArray::number(gCounter++);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool ok = WriteAll(fd, data.constData(), data.size());
    if (::close(fd) != 0 || !ok) {
      ::unlink(temp.constData());
      return false;
    }
    const std::lock_guard lock(FMutex);
    FFiles.emplace_back(QFile::decodeName(temp), finalPath);
    return true;
  }
  return false;
}

bool TStagedFiles::Commit(int* replaced) {
  std::unique_lock lock(FMutex);
  if (replaced) *replaced = 0;
  for (size_t i = 0; i < FFiles.size(); ++i) {
    if (FFiles[i].first == FFiles[i].second) continue;
    if (Replace(QFile::encodeName(FFiles[i].first), QFile::encodeName(FFiles[i].second))) {
      if (replaced) ++*replaced;
    } else {
      // What was renamed already cannot be taken back; everything else of the set goes.
      std::vector<std::pair<QString, QString>> rest;
      for (size_t j = 0; j < FFiles.size(); ++j)
        if (j >= i || FFiles[j].first == FFiles[j].second) rest.push_back(FFiles[j]);
      FFiles = std::move(rest);
      lock.unlock();
      Discard();
      return false;
    }
  }
  FFiles.clear();
  return true;
}

void TStagedFiles::Discard() {
  const std::lock_guard lock(FMutex);
  for (const auto& file : FFiles) ::unlink(QFile::encodeName(file.first).constData());
  FFiles.clear();
}

std::vector<QString> TStagedFiles::FinalPaths() const {
  const std::lock_guard lock(FMutex);
  std::vector<QString> paths;
  for (const auto& file : FFiles) paths.push_back(file.second);
  return paths;
}

} // namespace zelvane::paradox
