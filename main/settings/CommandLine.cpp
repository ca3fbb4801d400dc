/*
 * Runs the windowless switches and keeps the installed file types in step with the program path.
 * Both the register switch and RefreshFileTypes take their types from ProgramFileTypes and stop at
 * the first EFileType, reporting its message.
 */
#include "main/settings/CommandLine.h"

#include "main/settings/AdminPassword.h"
#include "main/settings/FileType.h"

#include <QFile>
#include <QTextStream>

namespace zelvane::settings {

namespace {
const QString kRegister = QStringLiteral("--register-file-types");
const QString kHash = QStringLiteral("--hash-password");
const QString kUninstall = QStringLiteral("--uninstall");
} // namespace

// "--uninstall" alone is not a tool switch; it is only accepted after "--register-file-types".
bool IsToolSwitch(const QString& argument) { return argument == kRegister || argument == kHash; }

// Exit codes: 0 when done, 1 when the operation failed, 2 for a usage error.
int RunToolSwitch(const QStringList& arguments, const QString& program, QTextStream& in, QTextStream& out, QTextStream& err) {
  const QString what = arguments.value(0);
  if (what == kHash) {
    // Any extra argument is refused, so a password placed on the command line is never used.
    if (arguments.size() > 1) {
      err << "--hash-password reads the password from its standard input\n";
      return 2;
    }
    const QString password = in.readLine();
    if (password.isEmpty()) {
      err << "empty password\n";
      return 1;
    }
    out << TAdminPassword::Hash(password) << '\n';
    return 0;
  }
  if (what == kRegister) {
    const QStringList rest = arguments.mid(1);
    if (!(rest.isEmpty() || rest == QStringList{kUninstall})) {
      err << "usage: --register-file-types [--uninstall]\n";
      return 2;
    }
    try {
      // Types are handled in order; a throw ends the loop, leaving the earlier types registered or
      // removed.
      for (TFileType& type : ProgramFileTypes(program)) {
        if (rest.isEmpty())
          type.Register();
        else
          type.Unregister();
        out << (rest.isEmpty() ? "registered " : "removed ") << type.FileExtension() << ' ' << type.MimeType() << '\n';
      }
    } catch (const EFileType& e) {
      err << e.Message() << '\n';
      return 1;
    }
    return 0;
  }
  err << "unknown switch " << what << '\n';
  return 2;
}

bool RefreshFileTypes(const QString& program, QString* error) {
  try {
    for (TFileType& type : ProgramFileTypes(program)) {
      type.ApplyDefaults();
      // Only types whose desktop entry already exists are touched. Registered compares the Exec
      // line and the MIME list, so an entry naming another path is rewritten.
      if (!QFile::exists(TFileType::DataHome() + QStringLiteral("/applications/") + type.DesktopFileName())) continue;
      if (!type.Registered()) type.Register();
    }
  } catch (const EFileType& e) {
    if (error) *error = e.Message();
    return false;
  }
  return true;
}

} // namespace zelvane::settings
