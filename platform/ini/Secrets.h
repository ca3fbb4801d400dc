#pragma once
// Passwords of the settings: never in zelvane7.ini, logs or messages. They live in the desktop's
// Secret Service (service "zelvane", through qtkeychain, never its plain fallback) when a session
// bus and the program's event loop reach it; else in secrets.ini of the configuration folder,
// readable by the user only. A value still found in zelvane7.ini moves to the store at its first
// read and leaves that file.
#include <QString>

namespace zelvane::ini {

QString SecretsFilePath();
// From the first secret read or written on, the process is not dumpable: no core file, no reading
// of its memory by another process of the user.
void KeepSecretsOutOfDumps();
QString ReadSecret(const QString& section, const QString& key, const QString& defaultValue = QString());
// False when the store cannot be written (its file is left as it was).
bool WriteSecret(const QString& section, const QString& key, const QString& value);

} // namespace zelvane::ini
