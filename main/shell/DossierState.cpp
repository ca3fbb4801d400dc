#include "main/shell/DossierState.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace zelvane::dossier {

TDossierState& DossierState() {
  static TDossierState state;
  return state;
}

TDiskStamp TDiskStamp::OfBytes(const QString& path, const QByteArray& bytes) {
  TDiskStamp stamp;
  const QFileInfo info(path);
  stamp.Path = info.absoluteFilePath();
  stamp.Size = bytes.size();
  stamp.Modified = info.lastModified();
  stamp.Hash = quint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0x5a17));
  return stamp;
}

TDiskStamp TDiskStamp::Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return OfBytes(path, file.readAll());
}

} // namespace zelvane::dossier
