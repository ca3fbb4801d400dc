// The settings dialogs of the Options menu confirmed with nothing changed leave the dossier as it
// was opened: no save question when it is closed, in the French and the German interface.
#include "main/app/tests/ProgramRun.h"
#include "main/shell/DossierState.h"
#include "main/shell/MainCommands.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/settings/forms/ToolDialogs.h"
#include "shared/LanguageLibrary.h"
#include "shared/LanguageSetting.h"
#include "shared/ZelvaneIni.h"
#include "platform/ui/Translations.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;
using namespace zelvane::dossier::test;

namespace {

// Once the modal dialog of the class shows, its OK button is clicked with the mouse.
class TOkWhenShown {
public:
  explicit TOkWhenShown(const char* className) : FClass(className) { Arm(FState, FClass, 1000); }
  ~TOkWhenShown() { FState->Ended = true; }
  bool Clicked() const { return FState->Clicked; }

private:
  struct TState {
    bool Clicked = false, Ended = false;
  };
  static void Arm(std::shared_ptr<TState> state, QByteArray className, int tries) {
    QTimer::singleShot(20, [state, className, tries] {
      if (state->Ended || state->Clicked) return;
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog && dialog->isVisible() && dialog->inherits(className.constData()))
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btOk"))) {
          state->Clicked = true;
          QTest::mouseClick(ok, Qt::LeftButton);
          return;
        }
      if (tries > 0) Arm(state, className, tries - 1);
    });
  }
  std::shared_ptr<TState> FState = std::make_shared<TState>();
  QByteArray FClass;
};

// German chosen in the launcher's settings: the dossier's own language takes over the interface
// unless "StartupLangueDossier" is off; French chosen. Each dialog opened from its menu item, its OK
// clicked at once, then the program closed.
TEST_F(ProgramLifecycle, ASettingsDialogConfirmedUnchangedLeavesTheDossierUnchanged) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  struct TDialog {
    const char* command;
    const char* className;
  } dialogs[] = {
      {"MenuPreferences", "zelvane::settings::forms::TPreferencesDlg"},
      {"MenuAffichage", "zelvane::app::TAffichageDlg"},
      {"menuStylesTitres", "zelvane::settings::forms::TStylesForm"},
  };
  struct TStart {
    int chosen;           // the launcher's language
    bool dossierLanguage; // "StartupLangueDossier"
    int shown;            // the interface's language once the dossier is open
  } starts[] = {{3, false, 3}, {3, true, 1}, {1, true, 1}};
  // French, the dossier's language at start and no dialog hook again, whichever way the test ends.
  const bool startup = shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), true);
  const auto restore = qScopeGuard([startup] {
    app::SetShellDialogHook(nullptr);
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), startup);
    shared::WriteLanguageSetting(1);
    shared::LoadLanguageLibrary(1);
    ui::SetPlatformLanguage(1);
  });
  int n = 0;
  for (const TDialog& d : dialogs)
    for (const TStart& start : starts) {
      SCOPED_TRACE(QStringLiteral("%1, language %2, dossier's language %3").arg(QLatin1String(d.command)).arg(start.chosen).arg(start.dossierLanguage).toStdString());
      ui::TScriptedMessageSink sink;
      ui::TMessageSinkScope scope(sink);
      // The language as the launcher left it, loaded as the program's start loads it.
      ASSERT_TRUE(shared::WriteLanguageSetting(start.chosen));
      ASSERT_TRUE(shared::LoadLanguageLibrary(start.chosen));
      ui::SetPlatformLanguage(start.chosen);
      const QString own = FDir.filePath(QStringLiteral("Réglages%1.zt7").arg(++n));
      ASSERT_NO_FATAL_FAILURE(CopyTheExample(own, nullptr));
      QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
      FreshDossierContext();
      shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), start.dossierLanguage);
      app::TZelvaneHistPrev main(QStringList{own});
      auto forms = InstallDossierFiles();
      // The menu items open their dialogs as the program's start installs them.
      settings::forms::InstallToolDialogs();
      app::SetShellDialogHook([](const QString& name) { return settings::forms::ShowToolDialog(name); });
      ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
      WaitUntil([&] { return DossierState().CurrentDossierFile == own && main.StartUpComplete(); });
      ASSERT_EQ(DossierState().CurrentDossierFile, own);
      for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
      ASSERT_EQ(shared::LibraryLanguageIndex(), start.shown);
      ASSERT_FALSE(app::Zelvane().Modified) << "the dossier opens unchanged";
      QAction* item = main.Command(QString::fromLatin1(d.command));
      ASSERT_TRUE(item && item->isEnabled());
      TOkWhenShown ok(d.className);
      item->trigger();
      for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
      EXPECT_TRUE(ok.Clicked());
      EXPECT_FALSE(app::Zelvane().Modified);
      const QString question = app::SaveQuestionText(app::Zelvane().DossierName);
      sink.Answer(ui::mrOk); // the exit confirmation
      sink.Answer(ui::mrNo);
      main.close();
      QApplication::processEvents();
      EXPECT_FALSE(std::any_of(sink.Requests.begin(), sink.Requests.end(), [&](const auto& r) { return r.text == question; }));
      EXPECT_FALSE(main.isVisible());
      app::SetShellDialogHook(nullptr);
      for (auto& child : app::ChildForms()) delete child.data();
    }
}

} // namespace
