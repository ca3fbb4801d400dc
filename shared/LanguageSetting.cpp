#include "shared/LanguageSetting.h"

#include "platform/ini/IniFile.h"

namespace zelvane::shared {

namespace {
const QString kOldIni = QStringLiteral("zelvanelauncher6.ini");
const QString kGeneral = QStringLiteral("General");
const QString kLangue = QStringLiteral("Langue");
} // namespace

void MoveOldLanguageSetting() {
  ini::TIniFile old(kOldIni);
  if (!old.ValueExists(kGeneral, kLangue)) return;
  const QString value = old.ReadString(kGeneral, kLangue, QString()).trimmed();
  bool ok = false;
  value.toInt(&ok);
  // Kept in the old file when the new one cannot be written, so that nothing is lost.
  if (ok && !ini::TIniFile(kLauncherIni).WriteString(kGeneral, kLangue, value)) return;
  old.DeleteKey(kGeneral, kLangue);
}

int ReadLanguageSetting(int defaultValue) {
  MoveOldLanguageSetting();
  bool ok = false;
  const int n = ini::TIniFile(kLauncherIni).ReadString(kGeneral, kLangue, QString()).trimmed().toInt(&ok);
  return ok ? n : defaultValue;
}

bool WriteLanguageSetting(int index) { return ini::TIniFile(kLauncherIni).WriteInteger(kGeneral, kLangue, index); }

} // namespace zelvane::shared
