#include "platform/ini/FileStamp.h"

#include <QFile>

#include <algorithm>

namespace zelvane::ini {

bool TFileStamp::operator==(const TFileStamp& o) const {
  return Dev == o.Dev && Ino == o.Ino && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
         Modified.tv_nsec == o.Modified.tv_nsec && Changed.tv_sec == o.Changed.tv_sec &&
         Changed.tv_nsec == o.Changed.tv_nsec;
}

std::optional<TFileStamp> StampOf(const QString& path, bool folder) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !(folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)))
    return std::nullopt;
  return TFileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool Racy(const TFileStamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const qint64 margin = stamp.Modified.tv_nsec != 0 || stamp.Changed.tv_nsec != 0 ? 100'000'000 : 2'000'000'000;
  const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return ns(now) - std::max(ns(stamp.Modified), ns(stamp.Changed)) < margin;
}

} // namespace zelvane::ini
