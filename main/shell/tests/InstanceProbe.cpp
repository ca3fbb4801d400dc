// A later instance for the single-instance tests: probe NAME CLASS ANSWER(yes|no) ATTEMPTS [parameters...].
// Exit code 0: the process would end; 1: it would run as a further instance; 2: no block.
// With ZELVANE_PROBE_PROGRAM_FOLDER set, the launcher of that folder is started as the program starts it.
#include "main/shell/messages/InstanceControl.h"
#include "main/shell/Zelvane.h"
#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 4) return 3;
  zelvane::app::TInstanceControl control;
  control.SendAttempts = args[3].toInt();
  control.SendPauseMs = 100;
  const bool yes = args[2] == QLatin1String("yes");
  const auto check = control.CheckSingleInstance(args[0], args[1], true, args.mid(4), [yes] { return yes; });
  if (!check.Error.isEmpty()) return 2;
  if (const QString folder = qEnvironmentVariable("ZELVANE_PROBE_PROGRAM_FOLDER"); !folder.isEmpty()) {
    zelvane::ini::SetProgramFolder(folder);
    zelvane::shared::SetLanguageIndex(zelvane::app::InterfaceLanguageSetting());
    zelvane::app::StartLauncherAfterCheck(check, args.mid(4), 10000);
  }
  return check.EndNow ? 0 : 1;
}
