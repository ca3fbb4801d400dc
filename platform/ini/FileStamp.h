#pragma once
// One state of a file or folder on disk, and whether that state can still change unseen.
#include <QString>

#include <optional>

#include <sys/stat.h>
#include <time.h>

namespace zelvane::ini {

// What identifies one state of a file on disk: an atomic write makes a new file, an edit in place
// changes its time of change; a folder's times change with each name added, removed or renamed.
struct TFileStamp {
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  timespec Modified{}, Changed{};
  bool operator==(const TFileStamp& o) const;
};

// The stamp of a regular file (`folder` false) or of a folder; none when `path` is not one.
std::optional<TFileStamp> StampOf(const QString& path, bool folder = false);

// A file changed less than a tick of the file system's clock before it was read may change again
// with the same stamp: what was read from it is read again at the next use. File systems that keep
// whole seconds get a wider margin.
bool Racy(const TFileStamp& stamp);

} // namespace zelvane::ini
