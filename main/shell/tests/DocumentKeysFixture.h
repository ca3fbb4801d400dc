#pragma once
// The fixture of the document-window tests: the main window after start-up with the history,
// forecast and treasury models, and the helpers that find the cells a user types into.
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace zelvane::app::shelltest {

// The main window after start-up, with the history, forecast and treasury models.
class DocumentKeys : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw", "decis.ztw", "tres.ztw", "devises.xml"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    QFile::copy(shelltest::BuiltProgramFolder() + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    ini::SetProgramFolder(FProgram.path());
    FMain = std::make_unique<TZelvaneHistPrev>();
    FMain->resize(1000, 700);
    FMain->show();
    shelltest::WaitForStartUp();
  }
  void TearDown() override {
    FMain.reset();
    for (auto& child : ChildForms()) delete child.data();
    ShellFlags() = TShellFlags{};
    TShellTest::TearDown();
  }
  // The window of Kind, shown as the user sees it.
  TMDIChildForm* Show(int kind) {
    TMDIChildForm* window = FMain->CreateModelChild(kind);
    if (!window) return nullptr;
    window->ShowDocument(false);
    QApplication::processEvents();
    return window;
  }
  // The first protected cell of the view's first rows and columns past its headings; row 0 for none.
  static std::pair<int, int> FirstLockedCell(const sheet::view::TBookView& view) {
    const sheet::TBook& book = *view.Book();
    for (int r = view.FixedRows() + 1; r <= std::min(view.MaxRow(), view.FixedRows() + 200); ++r)
      for (int c = view.FixedCols() + 1; c <= std::min(view.MaxCol(), view.FixedCols() + 16); ++c)
        if (book.CellFormat(view.Sheet(), r, c).Locked) return {r, c};
    return {0, 0};
  }
  // The general factors, protected as the user meets them, and the headcount's row (0 without it).
  std::pair<sheet::view::TBookView*, int> ShowFactors() {
    TMDIChildForm* window = Show(shared::ckGeneralFactors);
    if (!window || !window->F1Book()->Book()->EnableProtection()) return {nullptr, 0};
    return {window->F1Book(), shared::FindCodeRow(window->F1Book()->Book(), QStringLiteral("720100"))};
  }
  // A shown cell that takes an entry.
  static bool InputCell(const sheet::view::TBookView& view, int row, int col) {
    const sheet::TBook& book = *view.Book();
    return !book.ColHidden(col) && book.ColWidthTwips(col) > 0 && !book.CellFormat(view.Sheet(), row, col).Locked;
  }
  QTemporaryDir FProgram;
  std::unique_ptr<TZelvaneHistPrev> FMain;
};

} // namespace zelvane::app::shelltest
