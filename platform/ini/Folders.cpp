#include "platform/ini/Folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace zelvane::ini {

namespace {
QMutex gMutex;
QString gProgramFolderOverride;

QString EnvFolder(const char* name) {
  const QByteArray v = qgetenv(name);
  return v.isEmpty() ? QString() : QString::fromLocal8Bit(v);
}

QString Ensure(const QString& path) {
  QDir().mkpath(path);
  return QDir::cleanPath(path);
}
} // namespace

QString ProgramFolder() {
  {
    QMutexLocker lock(&gMutex);
    if (!gProgramFolderOverride.isEmpty()) return gProgramFolderOverride;
  }
  const QString env = EnvFolder("ZELVANE_PROGRAM_DIR");
  if (!env.isEmpty()) return QDir::cleanPath(env);
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QDir::currentPath();
}

void SetProgramFolder(const QString& folder) {
  QMutexLocker lock(&gMutex);
  gProgramFolderOverride = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString ConfigFolderPath() {
  QString dir = EnvFolder("ZELVANE_CONFIG_DIR");
  if (dir.isEmpty()) {
    const QString xdg = EnvFolder("XDG_CONFIG_HOME");
    dir = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config/zelvane") : xdg + QStringLiteral("/zelvane");
  }
  return QDir::cleanPath(dir);
}

QString ConfigFolder() { return Ensure(ConfigFolderPath()); }

QString UserDataFolder() {
  const QString xdg = EnvFolder("XDG_DATA_HOME");
  const QString dir = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/zelvane") : xdg + QStringLiteral("/zelvane");
  return Ensure(dir);
}

QString DossiersFolderPath() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath() + QStringLiteral("/Documents");
  return documents + QStringLiteral("/Zelvane");
}

QString DossiersFolder() { return Ensure(DossiersFolderPath()); }

bool InProgramFolder(const QString& path) {
  if (path.isEmpty()) return false;
  auto canonical = [](const QString& p) {
    const QString c = QFileInfo(p).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : c;
  };
  const QString program = canonical(ProgramFolder()), p = canonical(path);
  return p == program || p.startsWith(program + QLatin1Char('/'));
}

namespace {
// A folder's files as its iterator gives them (name, path), unsorted.
using TListing = std::vector<std::pair<QString, QString>>;

// The listings of folders looked in, kept while the folder's modification and change times stay
// what they were. A listing is kept only when those lie well before it was read: a file added in
// the same tick of the clock changes no time that could be seen.
struct TFolderTimes {
  std::int64_t Modified = 0, Changed = 0; // nanoseconds
  bool operator==(const TFolderTimes&) const = default;
};
struct TKeptListing {
  TFolderTimes Times;
  TListing Files;
};
QMutex gListingMutex;
QHash<QString, TKeptListing>& KeptListings() {
  static QHash<QString, TKeptListing> listings;
  return listings;
}

bool FolderTimes(const QString& folder, TFolderTimes& times) {
  struct stat st;
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
  times.Modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  times.Changed = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

TListing ReadListing(const QString& folder) {
  TListing files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    QString path = it.next();
    files.emplace_back(it.fileName(), std::move(path));
  }
  return files;
}

// The file named `name` inside `folder`, matched without regard to case; empty when none is there.
QString FindExisting(const QString& folder, const QString& name) {
  const QString exact = QDir(folder).filePath(name);
  if (QFileInfo::exists(exact)) return exact;
  const auto find = [&name](const TListing& files) {
    for (const auto& [file, path] : files)
      if (file.compare(name, Qt::CaseInsensitive) == 0) return path;
    return QString();
  };
  TFolderTimes times;
  if (!FolderTimes(folder, times)) return QString();
  {
    QMutexLocker lock(&gListingMutex);
    const auto kept = KeptListings().find(folder);
    if (kept != KeptListings().end() && kept->Times == times) return find(kept->Files);
  }
  constexpr std::int64_t kSettled = std::int64_t(2) * 1000000000;
  const std::int64_t now = QDateTime::currentMSecsSinceEpoch() * 1000000;
  TListing files = ReadListing(folder);
  QString found = find(files);
  TFolderTimes after;
  if (now - std::max(times.Modified, times.Changed) > kSettled && FolderTimes(folder, after) && after == times) {
    QMutexLocker lock(&gListingMutex);
    KeptListings()[folder] = {times, std::move(files)};
  }
  return found;
}
} // namespace

QString FindFileNoCase(const QString& folder, const QString& name) {
  const QString found = FindExisting(folder, name);
  return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

static bool IsBare(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString IniPathForWrite(const QString& name) {
  if (!IsBare(name)) return name;
  const QString user = FindFileNoCase(ConfigFolder(), name);
  if (!QFileInfo::exists(user)) {
    // The user's copy starts from the shipped file, so a write keeps the shipped keys.
    const QString shipped = FindFileNoCase(ProgramFolder(), name);
    if (QFileInfo::exists(shipped)) QFile::copy(shipped, user);
  }
  return user;
}

QString IniPathForRead(const QString& name) {
  if (!IsBare(name)) return name;
  // Reading makes no folder.
  const QString folder = ConfigFolderPath();
  const QString user = QDir(folder).filePath(name);
  // The exact name is found only when it exists; another spelling may be a dangling link.
  const auto there = [](const QString& found, const QString& exact) {
    return !found.isEmpty() && (found == exact || QFileInfo::exists(found));
  };
  if (const QString found = FindExisting(folder, name); there(found, user)) return found;
  const QString shipped = QDir(ProgramFolder()).filePath(name);
  if (const QString found = FindExisting(ProgramFolder(), name); there(found, shipped)) return found;
  return user;
}

QString ShippedFilePath(const QString& name) {
  const QString user = FindFileNoCase(UserDataFolder(), name);
  if (QFileInfo::exists(user)) return user;
  return FindFileNoCase(ProgramFolder(), name);
}

} // namespace zelvane::ini
