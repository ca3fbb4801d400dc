// The main window after a save that could not be written: its menus answer the mouse at once and
// the progress window has gone before the message.
#include "main/shell/DossierState.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

// Records, with each message, whether the progress window was still up.
class TProgressSink : public ui::TScriptedMessageSink {
public:
  int Ask(const ui::TMessageRequest& request) override {
    ProgressShown.push_back(app::InfoDlg() && app::InfoDlg()->isVisible());
    return TScriptedMessageSink::Ask(request);
  }
  std::vector<bool> ProgressShown;
};

// Acts on the save-as dialog once it shows (for about two seconds at most).
void WhenSaveAsShows(std::function<void(TSaveAsDlg&)> act, int tries = 100) {
  QTimer::singleShot(20, [act, tries] {
    if (auto* dialog = qobject_cast<TSaveAsDlg*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) act(*dialog);
    else if (tries > 0) WhenSaveAsShows(act, tries - 1);
  });
}

// A folder whose parent is a file: no dossier can be written there, whoever runs the test.
QString UnwritableFolder(const QTemporaryDir& dir) {
  QFile blocker(dir.filePath("fichier"));
  if (!blocker.open(QIODevice::WriteOnly)) return QString();
  return dir.filePath("fichier/dossiers");
}

// The main window started, with the dossier files' windows, shown and activated.
std::vector<std::unique_ptr<QWidget>> ShowMainWindow(app::TZelvaneHistPrev& main) {
  EXPECT_TRUE(test::WaitForStartUp());
  auto forms = InstallDossierFiles();
  main.show();
  main.activateWindow();
  return forms;
}

TEST(FailedSaveWindow, MenusAnswerTheMouseAtOnce) {
  test::EnsureApplication();
  QTemporaryDir dir;
  TProgressSink sink;
  ui::TMessageSinkScope sinkScope(sink);
  test::StartMainWindowRun(dir.path());
  const QString unwritable = UnwritableFolder(dir);
  ASSERT_FALSE(unwritable.isEmpty());
  {
    app::TZelvaneHistPrev main;
    auto forms = ShowMainWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    struct TCase {
      const char* What;
      std::function<void()> Fail;
    };
    QString kept;
    const TCase cases[] = {
        {"Enregistrer sous",
         [&] {
           WhenSaveAsShows([&](TSaveAsDlg& dialog) {
             // After the refusal the dialog comes back with what was typed; Annuler ends it.
             WhenSaveAsShows([&](TSaveAsDlg& again) {
               kept = again.ebDirectory->text();
               again.btAnnuler->click();
             });
             dialog.ebDirectory->setText(unwritable);
             dialog.ebDossier->setText(QStringLiteral("Essai"));
             dialog.btOk->click();
           });
           main.RunCommand(QStringLiteral("MenuEnregistrerDossierSous"));
           EXPECT_EQ(kept, unwritable);
         }},
        {"Enregistrer",
         [&] {
           DossierState().Name = QStringLiteral("Essai");
           DossierState().CurrentDossierFile = unwritable + QStringLiteral("/Essai.zt7");
           DossierState().DossierHasFile = true;
           main.RunCommand(QStringLiteral("acSave"));
         }},
    };
    QMenu* file = main.findChild<QMenu*>(QStringLiteral("MenuFichier"));
    ASSERT_TRUE(file);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.What);
      sink.Requests.clear();
      sink.ProgressShown.clear();
      c.Fail();
      ASSERT_FALSE(sink.Requests.empty()) << "the failure is said";
      EXPECT_FALSE(sink.ProgressShown.back()) << "progress window under: " << sink.Requests.back().text.toStdString();
      QApplication::processEvents();
      // A click on "Fichier" through the window system opens its menu.
      const QRect item = main.menuBar()->actionGeometry(file->menuAction());
      QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, main.menuBar()->mapTo(&main, item.center()));
      EXPECT_EQ(QApplication::activePopupWidget(), file);
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    for (auto& child : app::ChildForms()) delete child.data();
  }
  test::EndMainWindowRun();
}

// A refused save-as shows the dialog again where it stood, also after the user moved it.
TEST(FailedSaveWindow, SaveAsComesBackWhereItStood) {
  test::EnsureApplication();
  QTemporaryDir dir;
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope sinkScope(sink);
  test::StartMainWindowRun(dir.path());
  const QString unwritable = UnwritableFolder(dir);
  ASSERT_FALSE(unwritable.isEmpty());
  {
    app::TZelvaneHistPrev main;
    auto forms = ShowMainWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    for (const QPoint moved : {QPoint(0, 0), QPoint(37, 23)}) {
      SCOPED_TRACE(moved.y());
      std::vector<QRect> shown;
      std::function<void(TSaveAsDlg&)> refuse = [&](TSaveAsDlg& dialog) {
        // Once the window system has placed and framed it.
        QTest::qWaitForWindowExposed(&dialog);
        QTest::qWait(200);
        if (!moved.isNull() && shown.empty()) {
          dialog.move(dialog.pos() + moved);
          QTest::qWait(200);
        }
        shown.push_back(dialog.geometry());
        if (shown.size() == 3) return dialog.btAnnuler->click();
        WhenSaveAsShows(refuse);
        dialog.ebDirectory->setText(unwritable);
        dialog.ebDossier->setText(QStringLiteral("Essai"));
        dialog.btOk->click();
      };
      WhenSaveAsShows(refuse);
      main.RunCommand(QStringLiteral("MenuEnregistrerDossierSous"));
      ASSERT_EQ(shown.size(), 3u);
      EXPECT_EQ(shown[1], shown[0]);
      EXPECT_EQ(shown[2], shown[0]);
      EXPECT_FALSE(sink.Requests.empty()) << "the refusal is said";
    }
    for (auto& child : app::ChildForms()) delete child.data();
  }
  test::EndMainWindowRun();
}

} // namespace
