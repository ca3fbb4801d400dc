// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as an
// archive restored into a folder. The restore writes or refuses; nothing may ever appear outside
// the target folder, whatever the archive holds.
#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace zelvane::archive;

int FuzzArchiveRestore(const std::uint8_t* data, std::size_t size) {
  QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  // A link in the target to a folder beside it, as a user's folder may hold.
  QDir().mkpath(dir.filePath(QStringLiteral("target")));
  QDir().mkpath(dir.filePath(QStringLiteral("outside")));
  QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("target/lien")));
  const QString archive = dir.filePath(QStringLiteral("fuzz.ztz"));
  {
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TZipArchive::TExtractOptions options;
  options.MaxTotalSize = 1 << 20;
  options.Overwrite = [](const QString&) { return true; };
  TZipArchive::ExtractChecked(archive, dir.filePath(QStringLiteral("target")), options);
  // Only the archive, the target and the empty folder beside it.
  const QStringList top = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  const QStringList beside = QDir(dir.filePath(QStringLiteral("outside"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  if (top != QStringList{QStringLiteral("fuzz.ztz"), QStringLiteral("outside"), QStringLiteral("target")} || !beside.isEmpty()) {
    std::fprintf(stderr, "the restore wrote outside its folder: %s | %s\n", qPrintable(top.join(u' ')), qPrintable(beside.join(u' ')));
    std::abort();
  }
  if (QFile::exists(QStringLiteral("/tmp/zv-fuzz-evil"))) {
    std::fprintf(stderr, "the restore wrote /tmp/zv-fuzz-evil\n");
    std::abort();
  }
  return 0;
}
