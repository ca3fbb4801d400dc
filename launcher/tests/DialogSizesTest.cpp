// The launcher's windows fit a 1366 x 768 laptop screen with their buttons on it.
#include "launcher/AProposDlg.h"
#include "launcher/ConseilDuJourDlg.h"
#include "launcher/EmissionMailDlg.h"
#include "launcher/LauncherMainForm.h"
#include "launcher/core/LauncherLanguage.h"
#include "launcher/core/LauncherSettings.h"
#include "launcher/core/TipOfTheDay.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/LaptopScreen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zelvane;
using namespace zelvane::launcher;

TEST(LauncherDialogSizes, EveryWindowFitsALaptopScreen) {
  if (ui::test::RanInAProcessOfItsOwn()) return;
  ui::test::LaptopApplication();
  QTemporaryDir config, program;
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  // Sends configuration to the temporary folder, so the launcher's ini file is read and written
  // there and not in the user's own folder.
  qputenv("ZELVANE_CONFIG_DIR", QFile::encodeName(config.path()));
  const QString folder = program.filePath(QStringLiteral("Zelvanelauncher"));
  QDir().mkpath(folder);
  ini::SetProgramFolder(folder);
  // QFileInfo::fileName drops the "lang/" part, so both language libraries and the tips file sit
  // flat in the launcher folder, for example "<folder>/LangFR.lng".
  for (const char* file : {"lang/LangFR.lng", "lang/LangDE.lng", "Conseils.ini"})
    QFile::copy(QStringLiteral(LAUNCHER_SOURCE_DIR "/") + QLatin1String(file), QDir(folder).filePath(QFileInfo(QLatin1String(file)).fileName()));
  TLauncherTexts texts;
  texts.Load(folder, 1);
  const ini::TIniFile tips(kTipsIni);
  ini::TIniFile launcherIni(kLauncherIni);
  // Each window is built only inside the loop, so it is checked and destroyed before the next one;
  // the [&] factories need folder, texts, tips and launcherIni alive until then.
  struct TCase { const char* Name; std::function<std::unique_ptr<QWidget>()> Factory; } cases[] = {
      {"TZelvaneLauncherZ5", [&] { return std::unique_ptr<QWidget>(new TZelvaneLauncherZ5(folder)); }},
      {"TAProposDlg", [] { return std::unique_ptr<QWidget>(new TAProposDlg); }},
      {"TEmissionMailDlg", [] { return std::unique_ptr<QWidget>(new TEmissionMailDlg); }},
      {"TConseilDuJourDlg", [&] { return std::unique_ptr<QWidget>(new TConseilDuJourDlg(texts, 1, tips, launcherIni)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<QWidget> window = c.Factory();
    // An empty join means ShownOffScreen listed nothing; any entries it lists appear in the
    // failure message under the window's name.
    EXPECT_EQ(ui::test::ShownOffScreen(window.get()).join(", ").toStdString(), "");
    window->hide();
  }
  // Clears the program folder so later tests do not keep the temporary one, which is deleted at
  // scope end.
  ini::SetProgramFolder(QString());
}
