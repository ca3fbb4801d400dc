#pragma once
// The copy of zelvane7.ini the style editor takes when it opens ("VostrelTmp" in the configuration
// folder). Cancel puts the file back as it was, in one rename from the copy, or from the contents
// read at opening when the copy has gone; the INI file itself is never deleted on the way.
#include <QByteArray>
#include <QString>

namespace zelvane::settings {

class TStyleIniBackup {
public:
  explicit TStyleIniBackup(QString iniName = QStringLiteral("zelvane7.ini"),
                           QString backupName = QStringLiteral("VostrelTmp"));

  QString IniPath() const { return FIniPath; }
  QString BackupPath() const { return FBackupPath; }

  // Keeps the file's contents and writes the copy (replacing an older one).
  bool Open();
  // OK: the edits stay; the copy is removed.
  bool Commit();
  // Cancel: every edit since Open is undone.
  bool Cancel();

private:
  QString FIniPath;
  QString FBackupPath;
  QByteArray FContents;
  bool FExisted = false;
  bool FOpen = false;
};

} // namespace zelvane::settings
