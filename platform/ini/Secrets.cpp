#include "platform/ini/Secrets.h"

#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::ini {

namespace {

const QString kSettings = QStringLiteral("zelvane7.ini");

// The store, created empty for its owner alone before anything goes in.
bool EnsureStore() {
  const QString path = SecretsFilePath();
  if (QFileInfo::exists(path)) return true;
  QDir().mkpath(QFileInfo(path).absolutePath());
  return text::WriteFileAtomic(path, QByteArray(), nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString SecretsFilePath() { return QDir(ConfigFolder()).filePath(QStringLiteral("secrets.ini")); }

bool WriteSecret(const QString& section, const QString& key, const QString& value) {
  return EnsureStore() && TIniFile(SecretsFilePath()).WriteString(section, key, value);
}

QString ReadSecret(const QString& section, const QString& key, const QString& defaultValue) {
  TIniFile settings(kSettings);
  if (settings.ValueExists(section, key)) {
    const QString old = settings.ReadString(section, key, QString());
    if (WriteSecret(section, key, old)) settings.DeleteKey(section, key);
    return old;
  }
  const TIniFile store(SecretsFilePath());
  return store.ValueExists(section, key) ? store.ReadString(section, key, defaultValue) : defaultValue;
}

} // namespace zelvane::ini
