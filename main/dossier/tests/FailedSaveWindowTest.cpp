// The main window after a save that could not be written: its menus answer the mouse at once and
// the progress window has gone before the message.
#include "main/shell/DossierState.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QDir>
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

// A main window run in a folder of its own, its messages answered by the sink.
template <class TSink> struct TMainWindowRun {
  TMainWindowRun() {
    test::EnsureApplication();
    test::StartMainWindowRun(Dir.path());
  }
  ~TMainWindowRun() { test::EndMainWindowRun(); }
  QTemporaryDir Dir;
  TSink Sink;
  ui::TMessageSinkScope SinkScope{Sink};
};

TEST(FailedSaveWindow, MenusAnswerTheMouseAtOnce) {
  TMainWindowRun<TProgressSink> run;
  QTemporaryDir& dir = run.Dir;
  auto& sink = run.Sink;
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
}

// A refused save-as shows the dialog again where it stood, also after the user moved it.
TEST(FailedSaveWindow, SaveAsComesBackWhereItStood) {
  TMainWindowRun<ui::TScriptedMessageSink> run;
  QTemporaryDir& dir = run.Dir;
  auto& sink = run.Sink;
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
}

// A save-as the user stops at a cell in error leaves him on that cell: the dialog does not come back.
TEST(FailedSaveWindow, SaveAsStoppedAtACellInErrorDoesNotComeBack) {
  TMainWindowRun<ui::TScriptedMessageSink> run;
  QTemporaryDir& dir = run.Dir;
  auto& sink = run.Sink;
  {
    app::TZelvaneHistPrev main;
    auto forms = ShowMainWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    shared::Modules().HistoryModule = true;
    ASSERT_FALSE(OpenDossierModels(test::kProgramDir, true).isEmpty()) << "no models built";
    sheet::TBook& history = *shared::Books()[shared::biHistory];
    history.SetSheet(1);
    // The first cell the dossier file keeps: a typed cell of a coded row, in the first year.
    const int col = shared::FindCodeColumn(&history, QStringLiteral("3000"));
    ASSERT_GT(col, 0);
    int row = 0;
    for (int r = 2; r < history.LastRow() && row == 0; ++r)
      if (!history.Text(r, history.LastCol()).isEmpty() && !history.CellFormat(1, r, col).Locked && history.Type(1, r, col) >= 0) row = r;
    ASSERT_GT(row, 0);
    history.SetFormula(1, row, col, QStringLiteral("1+#REF!"));
    history.Recalc();
    sink.Answer(ui::mrCancel);
    int shown = 0;
    std::function<void(TSaveAsDlg&)> save = [&](TSaveAsDlg& dialog) {
      if (++shown > 1) return dialog.btAnnuler->click();
      WhenSaveAsShows(save, 25);
      dialog.ebDirectory->setText(dir.path());
      dialog.ebDossier->setText(QStringLiteral("Essai"));
      dialog.btOk->click();
    };
    WhenSaveAsShows(save);
    main.RunCommand(QStringLiteral("MenuEnregistrerDossierSous"));
    // Whatever the second watch would have seen.
    QTest::qWait(700);
    EXPECT_EQ(shown, 1);
    ASSERT_FALSE(sink.Requests.empty());
    EXPECT_TRUE(sink.Requests.front().text.startsWith(QStringLiteral("Erreur #REF dans ["))) << sink.Requests.front().text.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Essai.zt7"))));
    EXPECT_EQ(history.Sheet(), 1);
    EXPECT_EQ(history.Row(), row);
    EXPECT_EQ(history.Col(), col);
    for (auto& child : app::ChildForms()) delete child.data();
  }
  shared::ReleaseBooks();
}

} // namespace
