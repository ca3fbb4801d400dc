/*
 * Drives the whole main window to check that the translation dialog, the valuation view, the
 * Delete key, the clipboard and help commands and the CERFA tab follow the view the user works in.
 * SetUp copies the model books and the currency list from the built program folder into a
 * temporary folder and points the program folder there. It then hooks the label dialog refresh to
 * a counter, builds and shows the main window, and waits for its start-up. TearDown undoes each of
 * those shared settings before the next test.
 */
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainCommands.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/ValuationViews.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QFile>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// The main window after start-up with the history and valuation windows, the valuation module on.
class CellFollowers : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw", "eval.ztw", "devises.xml"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    // histo.ztw is copied a second time under the annual model's file name.
    QFile::copy(shelltest::BuiltProgramFolder() + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    ini::SetProgramFolder(FProgram.path());
    // Each refresh of the label dialog increments FRefreshes, which the translation test reads.
    SetLabelDialogRefresh([this] { ++FRefreshes; });
    FMain = std::make_unique<TZelvaneHistPrev>();
    FMain->resize(1000, 700);
    FMain->show();
    shelltest::WaitForStartUp();
  }
  void TearDown() override {
    // The main window goes first. The child forms still listed are then deleted, and the valuation
    // views are emptied and their list rebuilt, since all of these are shared across tests.
    FMain.reset();
    for (auto& child : ChildForms()) delete child.data();
    SetLabelDialogRefresh(nullptr);
    ValuationViewTable().clear();
    RebuildValuationViewList();
    ShellFlags() = TShellFlags{};
    TShellTest::TearDown();
  }
  QTemporaryDir FProgram;
  std::unique_ptr<TZelvaneHistPrev> FMain;
  int FRefreshes = 0;
};

// The translation dialog follows the current document's active cell, not another window's, and
// not while the program starts or closes.
TEST_F(CellFollowers, TheTranslationDialogFollowsTheCurrentDocument) {
  TMDIChildForm* history = FMain->CreateModelChild(shared::ckHistory);
  ASSERT_TRUE(history);
  FMain->SelectKindTab(shared::ckHistory);
  QApplication::processEvents();
  ASSERT_EQ(FMain->CurrentDocument(), history);
  struct TCase {
    bool startingUp, closing, current;
    int refreshes;
  };
  int row = 30;
  // Only the case with the program neither starting nor closing and the history window current
  // refreshes, once. Moving to a new row each time makes every case a real change of active cell.
  for (const TCase& c : {TCase{false, false, true, 1}, TCase{true, false, true, 0}, TCase{false, true, true, 0}, TCase{false, false, false, 0}}) {
    ShellFlags().StartingUp = c.startingUp;
    ShellFlags().Closing = c.closing;
    FMain->SetCurrentDocument(c.current ? history : nullptr);
    FRefreshes = 0;
    history->F1Book()->SetActiveCell(++row, 3);
    EXPECT_EQ(FRefreshes, c.refreshes) << c.startingUp << c.closing << c.current;
  }
}

// A selection on the valuation sheet "APNNE" shown with its headings puts back its view.
TEST_F(CellFollowers, TheValuationSheetComesBackToItsView) {
  shared::Modules().ValuationModule = true;
  TMDIChildForm* valuation = FMain->CreateModelChild(shared::ckValuation);
  ASSERT_TRUE(valuation);
  sheet::TBook& book = *valuation->Book();
  const int apnne = book.FindSheet("APNNE");
  ASSERT_GT(apnne, 0);
  // The APNNE entry leads to 5 fixed rows, 59 rows and 8 columns once the view is put back, and
  // the column headings are hidden again.
  ValuationViewTable() = {{1, 2, 1, 40, 6}, {std::int16_t(apnne), 5, 2, 60, 9}};
  ApplyKindView(*valuation);
  sheet::view::TBookView& view = *valuation->F1Book();
  EXPECT_EQ(view.Sheet(), 1);
  // Selection events are off while the view is moved and widened, so only the SetActiveCell below
  // triggers the return to the stored view.
  ShellFlags().SelectionEvents = false;
  view.SetSheet(apnne);
  view.SetMaxRow(16384);
  view.SetShowColHeading(true);
  ShellFlags().SelectionEvents = true;
  view.SetActiveCell(12, 4);
  EXPECT_EQ(view.Sheet(), apnne);
  EXPECT_EQ(view.MaxRow(), 59);
  EXPECT_EQ(view.MaxCol(), 8);
  EXPECT_EQ(view.FixedRows(), 5);
  EXPECT_FALSE(view.ShowColHeading());
}

// Delete on an amount cell zeroes the cell the user stands on, not the one edited before.
TEST_F(CellFollowers, DeleteZeroesTheCellTheUserStandsOn) {
  TMDIChildForm* history = FMain->CreateModelChild(shared::ckHistory);
  ASSERT_TRUE(history);
  sheet::TBook& book = *history->Book();
  sheet::view::TBookView& view = *history->F1Book();
  ASSERT_EQ(view.Sheet(), 1);
  book.SetNumber(1, 40, 3, 5);
  book.SetNumber(1, 50, 3, 7);
  book.SetSheet(1);
  book.SetActiveCell(40, 3);
  // The book and the view stand on different rows, so Delete must act on the view's row 50 and
  // leave row 40 at 5.
  view.SetActiveCell(50, 3);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(view.focusProxy(), &del);
  EXPECT_DOUBLE_EQ(book.Number(1, 50, 3), 0);
  EXPECT_DOUBLE_EQ(book.Number(1, 40, 3), 5);
}

// The clipboard commands act on the cells selected in the focused view.
TEST_F(CellFollowers, ClipboardCommandsUseTheViewsSelection) {
  TMDIChildForm* history = FMain->CreateModelChild(shared::ckHistory);
  ASSERT_TRUE(history);
  FMain->SelectKindTab(shared::ckHistory);
  sheet::TBook& book = *history->Book();
  sheet::view::TBookView& view = *history->F1Book();
  FMain->activateWindow();
  view.setFocus();
  QApplication::processEvents();
  // The clipboard commands go to the focused view, so the test stops unless focus really sits in
  // it.
  ASSERT_TRUE(view.isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == &view);
  book.SetNumber(1, 40, 3, 5);
  book.SetNumber(1, 50, 3, 7);
  book.SetSheet(1);
  // The book's own active cell stays on row 60 for both commands. The copy must come from the
  // view's row 40 and the paste land on its row 50, leaving row 60 empty.
  book.SetActiveCell(60, 3);
  view.SetActiveCell(40, 3);
  FMain->RunCommand("acCopy");
  book.SetActiveCell(60, 3);
  view.SetActiveCell(50, 3);
  FMain->RunCommand("acPaste");
  EXPECT_DOUBLE_EQ(book.Number(1, 50, 3), 5);
  EXPECT_TRUE(book.Text(1, 60, 3).isEmpty());
}

// The help button follows the row of the sheet the user stands on, whichever sheet the book was
// left on.
TEST_F(CellFollowers, TheHelpButtonReadsTheSheetOfTheView) {
  TMDIChildForm* annual = ChildForms()[shared::ckAnnual];
  ASSERT_TRUE(annual);
  FMain->SelectKindTab(shared::ckAnnual);
  QApplication::processEvents();
  ASSERT_EQ(FMain->CurrentDocument(), annual);
  sheet::TBook& book = *annual->Book();
  sheet::view::TBookView& view = *annual->F1Book();
  ASSERT_EQ(view.Sheet(), 1);
  ASSERT_GE(book.NumSheets(), 2);
  // Only sheet 1 has the help text, in column 17 of row 30. The book is left on sheet 2, yet the
  // button is enabled and the book ends on sheet 1, row 30, where the view stands.
  book.SetText(1, 30, 17, "aide 01234");
  book.SetText(2, 30, 17, "");
  book.SetSheet(2);
  view.SetActiveCell(30, 4);
  EXPECT_TRUE(FMain->Command("acHelp")->isEnabled());
  EXPECT_EQ(book.Sheet(), 1);
  EXPECT_EQ(book.Row(), 30);
}

// The CERFA tab button shows the tab and its separator; "Aucun" takes both away.
TEST_F(CellFollowers, TheCerfaTabComesWithItsSeparator) {
  QTabWidget* pages = FMain->PageControl1();
  const int tab = pages->indexOf(pages->findChild<QWidget*>("tsCerfa"));
  ASSERT_GE(tab, 0);
  sheet::TBook& annual = *shared::GetBookByIndex(shared::biAnnual);
  // ToolButton26 is the separator that must show and hide with the tab.
  QAction* separator = FMain->Command("ToolButton26");
  ASSERT_TRUE(separator);
  ASSERT_TRUE(separator->isSeparator());
  struct TStep {
    const char* command;
    bool shown;
  };
  // acCerfa toggles the tab, CodesCERFA1 shows it and Aucun1 hides it. Each step also writes "1"
  // or "0" into cell (3, 2) of sheet 2 of the annual book.
  for (const TStep& step : {TStep{"acCerfa", true}, TStep{"acCerfa", false}, TStep{"CodesCERFA1", true}, TStep{"Aucun1", false}}) {
    FMain->RunCommand(step.command);
    EXPECT_EQ(pages->isTabVisible(tab), step.shown) << step.command;
    EXPECT_EQ(separator->isVisible(), step.shown) << step.command;
    EXPECT_EQ(annual.Text(2, 3, 2), step.shown ? "1" : "0") << step.command;
  }
}

} // namespace
