/*
 * Keeps a copy of the INI file so that the editor's changes can be undone. Open holds the file's
 * bytes in memory and writes the copy, or removes a stale copy when the file is absent. Commit
 * drops the copy. Cancel acts only after an Open that has not yet been committed or cancelled.
 */
#include "main/settings/StyleIniBackup.h"

#include "platform/ini/Folders.h"
#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <cstdio>

namespace zelvane::settings {

namespace {

bool WriteAtomically(const QString& path, const QByteArray& contents) {
  return text::WriteFileAtomic(path, contents);
}

} // namespace

TStyleIniBackup::TStyleIniBackup(QString iniName, QString backupName)
    : FIniPath(ini::IniPathForWrite(iniName)), FBackupPath(QDir(ini::ConfigFolder()).filePath(backupName)) {}

bool TStyleIniBackup::Open() {
  QFile f(FIniPath);
  FExisted = f.exists();
  FContents.clear();
  if (FExisted) {
    if (!f.open(QIODevice::ReadOnly)) return false;
    FContents = f.readAll();
  }
  FOpen = true;
  return FExisted ? WriteAtomically(FBackupPath, FContents) : (!QFile::exists(FBackupPath) || QFile::remove(FBackupPath));
}

bool TStyleIniBackup::Commit() {
  FOpen = false;
  return !QFile::exists(FBackupPath) || QFile::remove(FBackupPath);
}

bool TStyleIniBackup::Cancel() {
  if (!FOpen) return false;
  FOpen = false;
  // The restore waits at most ten seconds for the lock file beside the INI path. A lock older than
  // ten seconds is treated as stale.
  QLockFile lock(FIniPath + QStringLiteral(".lock"));
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(10000)) return false;
  if (!FExisted) {
    // The file did not exist: the edits made it, so it goes, and so does any copy.
    QFile::remove(FBackupPath);
    return !QFile::exists(FIniPath) || QFile::remove(FIniPath);
  }
  // The copy is renamed over the INI file first. If the copy is missing or the rename fails, the
  // bytes kept at Open are written atomically instead.
  if (QFile::exists(FBackupPath) &&
      std::rename(QFile::encodeName(FBackupPath).constData(), QFile::encodeName(FIniPath).constData()) == 0)
    return true;
  if (!WriteAtomically(FIniPath, FContents)) return false;
  QFile::remove(FBackupPath);
  return true;
}

} // namespace zelvane::settings
