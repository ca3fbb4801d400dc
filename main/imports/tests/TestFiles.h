#pragma once
// Files the import tests hand to the readers.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace zelvane::imports::testing {

// `data` as the file `name` of `dir`; its path.
inline QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& data) {
  const QString path = dir.filePath(QLatin1String(name));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(data);
  return path;
}

} // namespace zelvane::imports::testing
