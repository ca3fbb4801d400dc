#include "PrintTestSupport.h"

#include <QFile>

namespace zelvane::print::test {

TConfigFolder::TConfigFolder() { qputenv("ZELVANE_CONFIG_DIR", FDir.path().toUtf8()); }

void TConfigFolder::WriteIni(const QByteArray& content) const {
  QFile file(FDir.filePath(QStringLiteral("zelvane7.ini")));
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

} // namespace zelvane::print::test
