#pragma once
// The graph window tests' fixture: the example dossier under a small main window with both graph
// tab strips and the information window, messages answered by the test.
#include "GraphTestSupport.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/shell/InfoDlg.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <memory>

namespace zelvane::graphs::test {

class TGraphWindowTest : public TDossierTest {
public:
  void SetUp() override {
    BeforeLoad();
    if (HasFatalFailure()) return;
    if (!LoadExample()) GTEST_SKIP() << "no example dossier built";
    AfterLoad();
    if (HasFatalFailure()) return;
    Main = std::make_unique<TMainWindow>();
    Info = new app::TInfoDlg;
    app::SetInfoDlg(Info);
    Main->show();
  }
  void TearDown() override {
    forms::FreeGraphWindows();
    app::SetInfoDlg(nullptr);
    delete Info;
    Main.reset();
    shared::ReleaseBooks();
  }

protected:
  // Before and after the example is loaded (a language chosen, checked).
  virtual void BeforeLoad() {}
  virtual void AfterLoad() {}

  ui::TScriptedMessageSink Messages;
  ui::TMessageSinkScope MessagesScope{Messages};
  std::unique_ptr<TMainWindow> Main;
  app::TInfoDlg* Info = nullptr;
};

} // namespace zelvane::graphs::test
