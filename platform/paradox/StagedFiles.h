#pragma once
// Files that appear together or not at all. A file that replaces an existing one is written under a
// temporary name and renamed over it on commit, so the old file stays whole until then; a file
// whose name is free is written in place at once and removed again if the set is discarded.
// Several threads may write into one set.
#include <QString>
#include <mutex>
#include <utility>
#include <vector>

namespace zelvane::paradox {

class TStagedFiles {
public:
  TStagedFiles() = default;
  TStagedFiles(const TStagedFiles&) = delete;
  TStagedFiles& operator=(const TStagedFiles&) = delete;
  // Removes whatever was not committed.
  ~TStagedFiles();

  // Writes `data` for `finalPath`; false when it cannot.
  bool Write(const QString& finalPath, const QByteArray& data);
  // Renames every temporary file to its final name, replacing existing files. On failure every
  // file of the set not yet in place is removed and false is returned; `replaced` (when given)
  // tells how many existing files were replaced before the failure.
  bool Commit(int* replaced = nullptr);
  // Removes the temporary files and the files written in place.
  void Discard();
  bool Empty() const { return FFiles.empty(); }
  // Final paths, in the order written.
  std::vector<QString> FinalPaths() const;

private:
  mutable std::mutex FMutex;
  // Temporary path (the final path itself for a file written in place), final path.
  std::vector<std::pair<QString, QString>> FFiles;
};

} // namespace zelvane::paradox
