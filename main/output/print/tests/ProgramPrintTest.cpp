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
