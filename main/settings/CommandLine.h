#pragma once
// The program's switches that run without a window: the desktop file types and the administrator
// password hash.
#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

namespace zelvane::settings {

// "--register-file-types [--uninstall]" and "--hash-password".
bool IsToolSwitch(const QString& argument);
// Runs the switch at the head of `arguments` (without the program name) for `program`; the exit
// code. The password is read from `in` (one line), never from the command line.
int RunToolSwitch(const QStringList& arguments, const QString& program, QTextStream& in, QTextStream& out, QTextStream& err);
// At start-up: an installation of the file types that names another program path is written again
// for this one; no installation, nothing (the install script makes it). False when that failed.
bool RefreshFileTypes(const QString& program, QString* error = nullptr);

} // namespace zelvane::settings
