/*
 * A test fixture that starts the main window against a temporary program folder, with the dossier
 * services replaced by a recorder and terminations counted instead of ending the process. SetUp
 * installs the fake services and the terminate handler after the base setup, and TearDown removes
 * them in the reverse order. Tests copy the built models into FProgram and point the program
 * folder at it before constructing the window. They then poll with WaitFor until start-up
 * completes or a termination is counted.
 */
#pragma once
// The main window started in a test: a program folder with the built models, the dossier
// services recorded, terminations counted.
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "shared/BookLookups.h"
#include "main/window/DevelopmentControls.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/HintWindows.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/document/KindViews.h"
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainCommands.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/messages/ZelvaneError.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/HelpPages.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/DateText.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include "main/window/MainWindowItems.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QEventLoop>
#include <QToolButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QFrame>
#include <QHelpEvent>
#include <QToolBar>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QImage>
#include <QTabWidget>

namespace zelvane::app::shelltest {

// Records what the shell asks of the dossier subsystems.
class TFakeServices : public IDossierServices {
public:
  // Appends each column in call order, so repeated resets of one column show up as duplicates.
  void RazHistoColumn(int column) override { Reset << column; }
  QList<int> Reset;
  // Records the path and always reports success, so the shell carries on as if the dossier were
  // open.
  bool OpenDossier(const QString& path, bool) override {
    Opened << path;
    return true;
  }
  // Counts each request and answers false.
  bool ShowStartWindow(bool) override {
    ++StartWindows;
    return false;
  }
  void UpdateCompanyNameRows() override {}
  QStringList Opened;
  int StartWindows = 0;
};

class MainWindow : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    SetDossierServices(&FServices);
    SetTerminateHandler([this] { ++FTerminations; });
  }
  void TearDown() override {
    // Child forms are deleted first, while the hooks still point at this fixture's members.
    for (auto& child : ChildForms()) delete child.data();
    SetTerminateHandler(nullptr);
    SetDossierServices(nullptr);
    TShellTest::TearDown();
  }
  // A program folder with the built models and a stand-in for the annual model.
  void UseProgramFolderWithAnnual() {
    for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw", "devises.xml"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    // The history model is copied under the annual model's name, so start-up finds a book to open
    // even though it lacks the annual end markers.
    QFile::copy(shelltest::BuiltProgramFolder() + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    // Set only after the copies, so the window sees the complete folder when it starts.
    ini::SetProgramFolder(FProgram.path());
  }
  // The same with the French and German language libraries.
  void UseProgramFolderWithLanguages() {
    UseProgramFolderWithAnnual();
    for (const char* name : {"LangFR.lng", "LangDE.lng"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
  }
  // The main window started, with its history window on sheet 1 (nothing when the window is missing).
  TMDIChildForm* StartWithHistory(TZelvaneHistPrev& main) {
    // Returns on a termination too, in which case CreateModelChild may give null and nothing is
    // set.
    WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
    TMDIChildForm* history = main.CreateModelChild(shared::ckHistory);
    if (history) history->Book()->SetSheet(1);
    return history;
  }
  // Gives up silently after 20000 ms, so callers must check their condition again themselves; each
  // pass handles pending events for at most 20 ms.
  static void WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  TFakeServices FServices;
  // The temporary folder and its copied models are removed when the fixture is destroyed.
  QTemporaryDir FProgram;
  // Raised only by the handler installed in SetUp, so a nonzero count means the shell asked to
  // end.
  int FTerminations = 0;
};


} // namespace zelvane::app::shelltest
