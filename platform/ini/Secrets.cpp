#include "platform/ini/Secrets.h"

#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/text/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <optional>
#include <qt6keychain/keychain.h>
#include <sys/prctl.h>

namespace zelvane::ini {

namespace {

const QString kSettings = QStringLiteral("zelvane7.ini");

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The store, created empty for its owner alone, or made so whatever mode it came back with (the
// writer keeps an existing file's mode), before anything goes in. A mode that cannot be changed
// is left as it is, silently.
bool EnsureStore() {
  const QString path = SecretsFilePath();
  if (QFileInfo::exists(path)) {
    QFile::setPermissions(path, kOwnerOnly);
    return true;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  return text::WriteFileAtomic(path, QByteArray(), nullptr, kOwnerOnly);
}

const QString kService = QStringLiteral("zelvane");

// The desktop's Secret Service, when there is a session bus and an event loop to talk to it.
bool KeychainReachable() {
  return QCoreApplication::instance() && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

QString KeychainKey(const QString& section, const QString& key) { return section.toLower() + QLatin1Char('/') + key.toLower(); }

// Runs a job to its end (at most 10 s); its error.
QKeychain::Error Run(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false); // never the library's own plain file
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  return job.error();
}

// The value in the Secret Service; nullopt when the service is not there or has no such value.
std::optional<QString> KeychainRead(const QString& section, const QString& key, bool* serviceThere) {
  *serviceThere = false;
  if (!KeychainReachable()) return std::nullopt;
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(KeychainKey(section, key));
  const QKeychain::Error error = Run(job);
  *serviceThere = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
  if (error != QKeychain::NoError) return std::nullopt;
  return job.textData();
}

bool KeychainWrite(const QString& section, const QString& key, const QString& value) {
  if (!KeychainReachable()) return false;
  QKeychain::WritePasswordJob job(kService);
  job.setKey(KeychainKey(section, key));
  job.setTextData(value);
  return Run(job) == QKeychain::NoError;
}

} // namespace

void KeepSecretsOutOfDumps() {
  // A core dump or another process of the user reading this one's memory would find the secret.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

QString SecretsFilePath() { return QDir(ConfigFolder()).filePath(QStringLiteral("secrets.ini")); }

bool WriteSecret(const QString& section, const QString& key, const QString& value) {
  if (!value.isEmpty()) KeepSecretsOutOfDumps();
  if (KeychainWrite(section, key, value)) {
    // Nothing left behind in the file store.
    if (TIniFile store(SecretsFilePath()); QFileInfo::exists(SecretsFilePath()) && store.ValueExists(section, key) && EnsureStore())
      store.DeleteKey(section, key);
    return true;
  }
  return EnsureStore() && TIniFile(SecretsFilePath()).WriteString(section, key, value);
}

QString ReadSecret(const QString& section, const QString& key, const QString& defaultValue) {
  KeepSecretsOutOfDumps();
  TIniFile settings(kSettings);
  if (settings.ValueExists(section, key)) {
    const QString old = settings.ReadString(section, key, QString());
    if (WriteSecret(section, key, old)) settings.DeleteKey(section, key);
    return old;
  }
  bool serviceThere = false;
  if (const std::optional<QString> kept = KeychainRead(section, key, &serviceThere)) return *kept;
  const TIniFile store(SecretsFilePath());
  if (!store.ValueExists(section, key)) return defaultValue;
  const QString value = store.ReadString(section, key, defaultValue);
  // A value of the file store moves into the Secret Service once there is one.
  if (serviceThere) WriteSecret(section, key, value);
  return value;
}

} // namespace zelvane::ini
