// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as an
// .mdb file, its tables listed and each read through zvmdbread of the program folder (build it
// too). Whatever becomes of the reader, the caller gets rows or an error.
#include "platform/ini/Folders.h"
#include "platform/mdb/MdbReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

int FuzzMdbFile(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  zelvane::ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  const QString path = dir.filePath(QStringLiteral("fuzz.mdb"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  zelvane::mdb::TMdbLimits limits;
  limits.MaxRows = 100000;
  limits.MemoryBytes = 512ll << 20;
  limits.CpuSeconds = 10;
  limits.WallMs = 20000;
  try {
    for (const QString& table : zelvane::mdb::ReadMdbTableNames(path, limits))
      zelvane::mdb::ReadMdbTable(path, table, limits);
  } catch (const zelvane::mdb::EMdbError&) {
  }
  return 0;
}
