// The column fitting as a user meets it in the main window: F3 typed into the history view and the
// history tab shown again give a narrowed column its fitted width back.
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zelvane;
using namespace zelvane::app;

namespace {

class DocumentFit : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw", "devises.xml"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    QFile::copy(shelltest::BuiltProgramFolder() + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    ini::SetProgramFolder(FProgram.path());
    FSavedTools = AnalysisTools();
    analysis::forms::InstallAnalysisTools();
  }
  void TearDown() override {
    FMain.reset();
    for (auto& child : ChildForms()) delete child.data();
    AnalysisTools() = FSavedTools; // the tables of the other tests stay as they were
    ShellFlags() = TShellFlags{};
    TShellTest::TearDown();
  }
  // The main window at 1000 x 700 with the history window shown.
  TMDIChildForm* OpenHistory() {
    FMain = std::make_unique<TZelvaneHistPrev>();
    FMain->resize(1000, 700);
    FMain->show();
    shelltest::WaitForStartUp();
    shared::Modules().HistoryModule = true;
    TMDIChildForm* window = FMain->CreateModelChild(shared::ckHistory);
    if (window) window->ShowDocument(false);
    QApplication::processEvents();
    return window;
  }
  QTemporaryDir FProgram;
  std::unique_ptr<TZelvaneHistPrev> FMain;
  IAnalysisTools FSavedTools;
};

} // namespace

TEST_F(DocumentFit, F3AndTheTabShownGiveANarrowedHistoryColumnItsWidthBack) {
  TMDIChildForm* window = OpenHistory();
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *window->Book();
  ASSERT_EQ(view.Sheet(), 1);
  ASSERT_TRUE(book.NameExists(QStringLiteral("MAXS_COL")));

  // The fitted widths, from a first F3: a year column shows its heading's closing date whole.
  book.SetText(1, 17, 3, QStringLiteral("31/12/2022"));
  book.Recalc();
  QApplication::processEvents();
  QTest::keyClick(view.focusProxy(), Qt::Key_F3);
  const int fitted = book.ColWidthTwips(3);
  const int label = book.ColWidthTwips(1);
  ASSERT_GT(label, 2000); // the label column takes what the years leave of the window
  {
    const int kept = book.ColWidthTwips(3);
    book.AutoFitCols(11, 3, 11, 3);
    EXPECT_GE(fitted, book.ColWidthTwips(3)) << "the year heading shows whole";
    book.SetColWidthTwips(3, 3, kept);
  }

  // The label column and a year column narrowed by hand come back on F3.
  book.SetColWidthTwips(3, 3, 40);
  book.SetColWidthTwips(1, 1, 200);
  QTest::keyClick(view.focusProxy(), Qt::Key_F3);
  EXPECT_EQ(book.ColWidthTwips(3), fitted);
  EXPECT_EQ(book.ColWidthTwips(1), label);

  // With "fit on zoom" ticked, showing the history tab again fits as F3 does.
  auto* fitOnZoom = FMain->findChild<QCheckBox*>(QStringLiteral("cbF3Zoom"));
  ASSERT_TRUE(fitOnZoom);
  fitOnZoom->setChecked(true);
  auto* tabs = FMain->findChild<QTabWidget*>();
  ASSERT_TRUE(tabs);
  QWidget* historyPage = window->parentWidget();
  ASSERT_GE(tabs->indexOf(historyPage), 0);
  int other = 0;
  while (other < tabs->count() && (other == tabs->indexOf(historyPage) || !tabs->isTabEnabled(other))) ++other;
  ASSERT_LT(other, tabs->count());
  tabs->setCurrentIndex(other);
  QApplication::processEvents();
  book.SetColWidthTwips(3, 3, 40);
  book.SetColWidthTwips(1, 1, 200);
  tabs->setCurrentWidget(historyPage);
  QApplication::processEvents();
  EXPECT_EQ(book.ColWidthTwips(3), fitted);
  EXPECT_EQ(book.ColWidthTwips(1), label);
}

// A dossier without column names still shows its closing dates and figures whole after F3: the
// year columns are as wide as their widest content, and the label column takes the rest.
TEST_F(DocumentFit, F3GivesTheYearColumnsTheWidthOfTheirDatesAndFigures) {
  TMDIChildForm* window = OpenHistory();
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *window->Book();
  ASSERT_EQ(view.Sheet(), 1);
  book.SetText(17, 3, QStringLiteral("31/12/2023"));
  book.SetNumber(21, 4, -123456789.0);
  QTest::keyClick(view.focusProxy(), Qt::Key_F3);
  const int fitted = book.ColWidthTwips(3);
  EXPECT_EQ(book.ColWidthTwips(4), fitted);
  // The labels, the codes and the year columns fill the view.
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_NEAR(view.RangeWidthPixels(1, 7) + bar, view.width(), 8);
  EXPECT_GT(book.ColWidthTwips(1), 2 * fitted);
  for (const auto& [row, col] : {std::pair{17, 3}, std::pair{21, 4}}) {
    book.AutoFitCols(row, col, row, col);
    EXPECT_LE(book.ColWidthTwips(col), fitted) << row;
  }
}

// An entry and its recalculation move nothing under the mouse: the label column keeps its width,
// the view its active cell and its scroll position, although the figure widens its year column;
// F3 fits the label column again.
TEST_F(DocumentFit, TheRefitAfterAnEntryMovesNothingUnderTheMouse) {
  TMDIChildForm* window = OpenHistory();
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *window->Book();
  ShellFlags().RecalcAuto = true;
  QTest::keyClick(view.focusProxy(), Qt::Key_F3);
  const int label = book.ColWidthTwips(1), year = book.ColWidthTwips(3);
  // An amount cell some way down, the view scrolled to it.
  int row = 0;
  for (int r = 30; !row && r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && !book.CellFormat(1, r, 3).Locked && book.Type(r, 3) != sheet::ctText) row = r;
  ASSERT_GT(row, 0);
  view.SetTopRow(row - 2);
  view.SetActiveCell(row, 3);
  const int top = view.TopRow();
  view.focusProxy()->setFocus();
  QTest::keyClicks(view.focusProxy(), "123456789012");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // A second figure before the recalculations run.
  QTest::keyClicks(view.focusProxy(), "5");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  const std::pair<int, int> active{view.Row(), view.Col()};
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(book.Number(row, 3), 123456789012.0);
  EXPECT_GT(book.ColWidthTwips(3), year) << "the figure shows whole";
  EXPECT_EQ(book.ColWidthTwips(1), label);
  EXPECT_EQ(view.TopRow(), top);
  EXPECT_EQ(std::pair(view.Row(), view.Col()), active);
  QTest::keyClick(view.focusProxy(), Qt::Key_F3);
  EXPECT_LT(book.ColWidthTwips(1), label) << "F3 shares the window again";
}

