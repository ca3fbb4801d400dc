// ZelvaneLauncher: the suite's start window.
#include "launcher/LauncherMainForm.h"
#include "launcher/core/LauncherLanguage.h"
#include "launcher/core/LauncherSettings.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/SharedMem.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Translations.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>

#include <unistd.h>

using namespace zelvane;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ui::InstallFontSubstitutes();
  ui::InstallMessageBoxes();
  ui::InstallScreenFit(); // every window fits a small screen
  ui::InstallAccentRoom(); // rows leave room for the accents over capitals
  const QString title = QStringLiteral("Lancement des applications ZELVANE");
  QApplication::setApplicationName(title);
  ui::SetApplicationTitle(title);
  // Shipped files (language libraries, tips, the default list) lie beside the launcher.
  const QString folder = QCoreApplication::applicationDirPath();
  ini::SetProgramFolder(folder);

  // One launcher at a time: a second one brings the first to the front and ends.
  ipc::TSharedMem instance(QStringLiteral("{ZelvaneLauncher7-5E0C2A61-3B7D-4F1E-9A52-0C8D7E6B1F24}"), 4);
  if (instance.IsValid()) {
    if (!instance.Created()) {
      if (const ipc::HWND running = ipc::FindWindow(QStringLiteral("TZelvaneLauncherZ5"))) ipc::SetForegroundWindow(running);
      return 0;
    }
    instance.WriteUInt32(static_cast<quint32>(::getpid()));
  }

  launcher::InstallUserIni(folder);
  if (launcher::DefaultLanguage(launcher::AvailableLanguages(folder)) == 0) {
    ini::TIniFile settings(launcher::kLauncherIni);
    ui::SetPlatformLanguage(launcher::ReadLanguage(settings));
    ui::MessageDlg(launcher::NoLibraryText(launcher::ReadLanguage(settings)), ui::TMsgDlgType::mtError, ui::mbOK);
    return 1;
  }
  QApplication::setQuitOnLastWindowClosed(false);
  launcher::TZelvaneLauncherZ5 window(folder);
  ui::ShowStartWindow(window); // minimised when a program of the suite asked so
  // A program of the suite starts the launcher with a parameter: it is watched from the start.
  if (argc > 1) window.WatchFromStart();
  return QApplication::exec();
}
