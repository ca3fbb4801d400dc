// One print run in the running program: a dossier opened through the main window, as at start-up
// with its file named, prints from the dialog's "Imprimer un PDF" the same pages as `zvdossier pdf`.
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/output/print/forms/PrintInstall.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "PrintTestSupport.h"
#include "ProgramPrintRun.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QDialog>
#include <QTabWidget>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::print;

namespace {

// The program's folder over a fresh configuration in Dir, the analysis tools and the print
// installed, messages answered by script; the folder and the handler left again at the end.
struct TProgramRun {
  explicit TProgramRun(const QTemporaryDir& dir) {
    qputenv("ZELVANE_CONFIG_DIR", dir.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
    ini::SetProgramFolder(test::kProgramDir);
    shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
    analysis::forms::InstallAnalysisTools();
    forms::InstallPrint();
    app::SetTerminateHandler([] {});
  }
  ~TProgramRun() {
    app::SetTerminateHandler(nullptr);
    ini::SetProgramFolder(QString());
  }
  ui::TScriptedMessageSink Messages;
  ui::TMessageSinkScope Scope{Messages};
};

} // namespace

TEST(ProgramPrint, DialogInTheRunningProgramPrintsTheToolsPages) {
  ui::test::LaptopApplication();
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  QTemporaryDir dir;
  const TProgramRun run(dir);
  for (const QString& example : {test::ExampleDossier(), test::SimplifiedExampleDossier()}) {
    SCOPED_TRACE(example.toStdString());
    const QString copy = dir.filePath(QFileInfo(example).fileName());
    ASSERT_TRUE(QFile::copy(example, copy));
    const QString byTool = dir.filePath("outil.pdf"), byDialog = dir.filePath("dialogue.pdf");
    EXPECT_EQ(test::PrintWithTool(copy, byTool), QString());
    test::PrintFromTheRunningProgram(copy, byDialog);
    ASSERT_FALSE(HasFailure());
    const std::vector<test::TPdfPage> tool = test::ReadPdf(byTool), dialog = test::ReadPdf(byDialog);
    ASSERT_GT(tool.size(), 10u);
    // A history-only dossier prints no forecast column.
    if (example == test::SimplifiedExampleDossier())
      for (const test::TPdfPage& page : tool) EXPECT_FALSE(page.Text.contains(QStringLiteral("Prévisionnel")));
    EXPECT_EQ(dialog.size(), tool.size());
    for (size_t i = 0; i < std::min(tool.size(), dialog.size()); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(dialog[i].Width, tool[i].Width);
      EXPECT_EQ(dialog[i].Text.toStdString(), tool[i].Text.toStdString());
    }
    QFile::remove(byTool);
    QFile::remove(byDialog);
  }
}

// The valuation pages shown before the print (each opening on its content under its title): the
// program prints the tool's pages still.
TEST(ProgramPrint, ValuationPagesShownLeaveTheToolsPages) {
  ui::test::LaptopApplication();
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  QTemporaryDir dir;
  const TProgramRun run(dir);
  app::AnalysisTools().ShowMethodUpdate = [] {};
  const QString copy = dir.filePath(QFileInfo(test::ExampleDossier()).fileName());
  ASSERT_TRUE(QFile::copy(test::ExampleDossier(), copy));
  const QString byTool = dir.filePath("outil.pdf"), byDialog = dir.filePath("dialogue.pdf");
  EXPECT_EQ(test::PrintWithTool(copy, byTool), QString());
  int pages = 0, fitted = 0;
  test::PrintFromTheRunningProgram(copy, byDialog, [&] {
    app::TMDIChildForm* window = app::ChildForms()[shared::ckValuation];
    ASSERT_TRUE(window);
    window->ShowDocument(false);
    QApplication::processEvents();
    sheet::view::TBookView& view = *window->F1Book();
    for (int s = 1; s <= view.Book()->NumSheets(); ++s) {
      if (!app::FindEvaluationSheet(s)) continue;
      view.SetSheet(s);
      QApplication::processEvents();
      ++pages;
      fitted += view.MinRow() > view.FixedRow() + view.FixedRows() ? 1 : 0; // empty rows left out under the title
    }
  });
  EXPECT_GT(pages, 15);
  EXPECT_GT(fitted, 10);
  const std::vector<test::TPdfPage> tool = test::ReadPdf(byTool), dialog = test::ReadPdf(byDialog);
  ASSERT_GT(tool.size(), 10u);
  EXPECT_EQ(dialog.size(), tool.size());
  for (size_t i = 0; i < std::min(tool.size(), dialog.size()); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(dialog[i].Text.toStdString(), tool[i].Text.toStdString());
  }
  app::AnalysisTools().ShowMethodUpdate = nullptr;
}

namespace {

// What the user sees of the main window: the current page, the history's sheet, active cell and
// scroll position, and where the pages and the history window lie in the main window.
struct TSeen {
  int Page = -1, Sheet = 0, Row = 0, Col = 0, Top = 0, Left = 0;
  QRect Pages, History;
  bool operator==(const TSeen&) const = default;
};

void PrintTo(const TSeen& s, std::ostream* os) {
  *os << "page " << s.Page << " sheet " << s.Sheet << " cell " << s.Row << ',' << s.Col << " top " << s.Top << " left " << s.Left
      << " pages " << s.Pages.x() << ',' << s.Pages.y() << ' ' << s.Pages.width() << 'x' << s.Pages.height() << " history "
      << s.History.x() << ',' << s.History.y() << ' ' << s.History.width() << 'x' << s.History.height();
}

TSeen Seen() {
  TSeen s;
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  const auto* tabs = main ? main->findChild<QTabWidget*>(QStringLiteral("PageControl1")) : nullptr;
  app::TMDIChildForm* history = app::ChildForms()[shared::ckHistory];
  if (!tabs || !history || !history->F1Book()) return s;
  const sheet::view::TBookView& view = *history->F1Book();
  const QWidget* pages = tabs->currentWidget()->parentWidget();
  s.Page = tabs->currentIndex();
  s.Sheet = view.Sheet();
  s.Row = view.Row();
  s.Col = view.Col();
  s.Top = view.TopRow();
  s.Left = view.LeftCol();
  s.Pages = QRect(pages->mapTo(main, QPoint()), pages->size());
  s.History = QRect(history->mapTo(main, QPoint()), history->size());
  return s;
}

// Answers the message that follows the PDF (it could not be opened) and notes what the window showed then.
class TSeenAtTheQuestion : public ui::IMessageSink {
public:
  int Ask(const ui::TMessageRequest& request) override {
    Texts << request.text;
    At = Seen();
    return request.buttons & ui::mbNo ? ui::mrNo : ui::mrOk;
  }
  QStringList Texts;
  TSeen At;
};

} // namespace

// A print from the dialog leaves the window as it found it: while the dialog is open and after it
// closed, the pages lie where they were, with the same tab, and the history keeps its sheet, active
// cell and scroll position.
TEST(ProgramPrint, ThePrintLeavesTheWindowAsItWas) {
  ui::test::LaptopApplication();
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  QTemporaryDir dir;
  const TProgramRun run(dir);
  const QString copy = dir.filePath(QFileInfo(test::ExampleDossier()).fileName());
  ASSERT_TRUE(QFile::copy(test::ExampleDossier(), copy));
  TSeen before, after;
  TSeenAtTheQuestion question;
  const ui::TMessageSinkScope answers(question);
  test::PrintFromTheRunningProgram(
      copy, dir.filePath("dialogue.pdf"),
      [&] {
        app::TMDIChildForm* history = app::ChildForms()[shared::ckHistory];
        ASSERT_TRUE(history);
        history->ShowDocument(false);
        sheet::view::TBookView& view = *history->F1Book();
        view.SetTopRow(view.FixedRow() + view.FixedRows() + 9);
        view.SetActiveCell(view.TopRow() + 3, 3);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        before = Seen();
      },
      [&](QDialog& dialog) {
        dialog.close();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        after = Seen();
      });
  ASSERT_FALSE(HasFailure());
  ASSERT_GE(before.Page, 0);
  ASSERT_EQ(question.Texts.size(), 1) << question.Texts.join('\n').toStdString();
  EXPECT_EQ(question.At.Pages, before.Pages) << "while the dialog is open";
  EXPECT_EQ(question.At.History, before.History) << "while the dialog is open";
  EXPECT_EQ(after, before);
}
