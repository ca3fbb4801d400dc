// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as an
// INI file. Everything reads; a key written then reads back and every other section is kept.
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace zelvane::ini;

int FuzzIniFile(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TIniFile ini(path);
  const QStringList sections = ini.ReadSections();
  for (const QString& s : sections)
    for (const QString& k : ini.ReadSection(s)) (void)ini.ReadInteger(s, k, 0);
  if (!ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("valeur")) ||
      ini.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QString()) != QStringLiteral("valeur")) {
    fprintf(stderr, "a written key does not read back\n");
    std::abort();
  }
  for (const QString& s : sections)
    if (!ini.SectionExists(s)) {
      fprintf(stderr, "section %s lost by a write\n", qPrintable(s));
      std::abort();
    }
  if (!sections.isEmpty()) ini.EraseSection(sections.front());
  ini.DeleteKey(QStringLiteral("Fuzz"), QStringLiteral("Key"));
  return 0;
}
