#pragma once
// The sections of zelvane7.ini that hold the program's own settings. Style models are sections of
// the same file, so no model may take one of these names.
#include <QString>
#include <QStringList>

namespace zelvane::shared {

const QStringList& ZelvaneIniSections();
// Compared without regard to case, as the INI routines compare sections.
bool IsZelvaneIniSection(const QString& name);

} // namespace zelvane::shared
