// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as a
// Paradox table (.zhf, no memo file). Opening gives a table or EParadoxError, in bounded time.
#include "platform/paradox/ParadoxTable.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zelvane::paradox;

int FuzzParadoxTable(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  const QString path = dir.filePath(QStringLiteral("fuzz.zhf"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  try {
    const TParadoxTable table = TParadoxTable::Open(path);
    (void)table.RecordCount();
  } catch (const EParadoxError&) {
  }
  return 0;
}
