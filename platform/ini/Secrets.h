#pragma once
// Passwords of the settings: never in zelvane7.ini, logs or messages. They live in secrets.ini of
// the configuration folder, readable by the user only; a value still found in zelvane7.ini moves
// there at its first read and leaves that file.
#include <QString>

namespace zelvane::ini {

QString SecretsFilePath();
QString ReadSecret(const QString& section, const QString& key, const QString& defaultValue = QString());
// False when the store cannot be written (its file is left as it was).
bool WriteSecret(const QString& section, const QString& key, const QString& value);

} // namespace zelvane::ini
