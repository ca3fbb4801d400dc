#pragma once
// The side panes' tests on the real main window: the built models copied into a program folder of
// the test's own, the main window started and shown with its history window.
#include "main/shell/Zelvane.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "shared/Books.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace zelvane::app::shelltest {

class SidePanesWindow : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw", "devises.xml", "eval.ztw", "eval.doc", "iasifrs.doc"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    QFile::copy(shelltest::BuiltProgramFolder() + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    ini::SetProgramFolder(FProgram.path());
  }
  void TearDown() override {
    FMain.reset();
    for (auto& child : ChildForms()) delete child.data();
    ShellFlags() = TShellFlags{};
    TShellTest::TearDown();
  }
  // The main window after start-up, shown, with the history window on its page.
  TMDIChildForm* StartWithHistory(QSize size = {1000, 700}) {
    FMain = std::make_unique<TZelvaneHistPrev>();
    FMain->resize(size);
    FMain->show();
    shelltest::WaitForStartUp();
    TMDIChildForm* history = FMain->CreateModelChild(shared::ckHistory);
    if (history) FMain->SelectKindTab(shared::ckHistory);
    QApplication::processEvents();
    return history;
  }
  int PageOf(int kind) const { return FMain->PageControl1()->indexOf(FMain->KindTab(kind)); }
  QTemporaryDir FProgram;
  std::unique_ptr<TZelvaneHistPrev> FMain;
};

} // namespace zelvane::app::shelltest
