/*
 * Runs the real main window on a history dossier for each test. SetUpTestSuite starts the
 * application once per suite. SetUp resets the shared window state into a fresh temporary folder,
 * sends message boxes to a scripted sink and creates the "in" folder that tests write into. Start
 * must come before Run: it opens the history child and installs the import commands. Run triggers
 * a menu item and drives its modal dialog from a timer, and Figures reads the history's numbers
 * back.
 */
#pragma once
// The import window tests' fixture: the real main window started on a history dossier, the import
// dialogs driven on files of a folder of their own, and the history's figures read back.
#include "main/dossier/RAZZelvane.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/imports/tests/WindowTestState.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <QList>
#include <QString>
#include <QDir>

namespace zelvane::imports::testing {

using namespace forms;

class ImportWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() { imports::testing::StartWindowApplication("import_window"); }
  void SetUp() override {
    imports::testing::ResetWindowState(FDir);
    FScope = std::make_unique<ui::TMessageSinkScope>(FSink);
    QDir().mkpath(FDir.filePath("in"));
  }
  void TearDown() override {
    // Teardown undoes Start and SetUp in reverse order: child forms first, then services, books
    // and the sink scope.
    for (auto& child : app::ChildForms()) delete child.data();
    app::SetDossierServices(nullptr);
    app::SetTerminateHandler(nullptr);
    shared::ReleaseBooks();
    FScope.reset();
    ini::SetProgramFolder(QString());
  }
  void Start(app::TZelvaneHistPrev& main) {
    QElapsedTimer t;
    t.start();
    while (app::ShellFlags().StartingUp && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    dossier::RazStore().LoadFiles();
    app::SetDossierServices(&FServices);
    shared::Modules().HistoryModule = true;
    main.CreateModelChild(shared::ckHistory);
    main.EnableMenuItems();
    InstallImportCommands();
  }
  QString Write(const char* name, const QByteArray& data) {
    const QString path = FDir.filePath(QStringLiteral("in/") + QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
  }
  // Runs `item`; the dialog it opens gets `drive` once its folder's files are listed.
  void Run(app::TZelvaneHistPrev& main, const char* item, const std::function<void(TKorva16Dlg&)>& drive) {
    bool driven = false;
    QTimer timer;
    timer.setInterval(20);
    // The modal dialog runs its own event loop, so this 20 ms tick is the only code that reaches
    // it while trigger() is blocked.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<TKorva16Dlg*>(QApplication::activeModalWidget());
      // `driven` keeps drive to one call, although the timer keeps firing until Run returns.
      if (!dialog || driven) return;
      dialog->SelectFolder(FDir.filePath("in"));
      // Until the folder's listing shows a row, the tick returns and tries again 20 ms later.
      if (dialog->lwFichiers->model()->rowCount(dialog->lwFichiers->rootIndex()) == 0) return;
      driven = true;
      drive(*dialog);
      // A dialog that drive left open is rejected so that trigger() returns and the test cannot
      // hang.
      if (dialog->isVisible()) dialog->reject();
    });
    timer.start();
    QAction* action = main.Command(QLatin1String(item));
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_TRUE(driven);
  }
  // The vendor export at `path` imported through its dialog, the replacement confirmed.
  void ImportVendorExport(app::TZelvaneHistPrev& main, const QString& path) {
    // The answer is queued before the dialog opens, so the confirmation asked by the click gets
    // OK.
    FSink.Answer(ui::mrOk);
    Run(main, "MenuKorva16", [&](TKorva16Dlg& d) {
      d.SelectFile(path);
      ASSERT_TRUE(d.Button1->isEnabled());
      d.Button1->click();
    });
  }
  static QList<double> Figures(const QString& code) {
    const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
    history->SetSheet(1);
    const int column = shared::FindCodeColumn(history.get(), QStringLiteral("71000"));
    // Data rows begin at row 20 of sheet 1, and the code column is found by its "71000" header.
    for (int r = 20; r <= history->LastRow(); ++r)
      if (history->Text(r, column) == code) return {history->Number(r, 3), history->Number(r, 4), history->Number(r, 5)};
    return {};
  }

  QTemporaryDir FDir;
  ui::TScriptedMessageSink FSink;
  std::unique_ptr<ui::TMessageSinkScope> FScope;
  dossier::TResetServices FServices;
};

} // namespace zelvane::imports::testing
