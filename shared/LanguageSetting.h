#pragma once
// The interface language of the next start, one setting for the launcher and the main program:
// "Langue" of "General" in the launcher's INI file.
#include <QString>

namespace zelvane::shared {

inline const QString kLauncherIni = QStringLiteral("zelvanelauncher7.ini");

// An older version kept the main program's choice as "langue" of "general" in
// zelvanelauncher6.ini. When that file still holds it, it is moved into the launcher's file (it was
// the language the program ran with) and taken out of the old file, so it is read once only.
void MoveOldLanguageSetting();

// The stored index after the move, `defaultValue` when none is stored or it is no integer.
int ReadLanguageSetting(int defaultValue);
bool WriteLanguageSetting(int index);

} // namespace zelvane::shared
