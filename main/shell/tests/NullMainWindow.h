#pragma once
// A main window that answers every question with a neutral value and does nothing; tests override
// what they watch.
#include "main/shell/MainWindowLink.h"

namespace zelvane::app::shelltest {

class TNullMainWindow : public IMainWindow {
public:
  void SetStatusText(const QString&) override {}
  void SetCurrentDocument(TMDIChildForm*) override {}
  TMDIChildForm* CurrentDocument() const override { return nullptr; }
  void SelectKindTab(int) override {}
  bool SheetHeadersShown() const override { return HeadersShown; }
  int MainZoom() const override { return 100; }
  void ShowZoom(int) override {}
  bool FitColumnsOnZoom() const override { return false; }
  bool IasIfrsView() const override { return false; }
  void ShowDeveloperMode(bool) override {}
  void Recalculate() override {}
  TMDIChildForm* CreateModelChild(int, QObject*) override { return nullptr; }
  QWidget* Widget() override { return nullptr; }

  bool HeadersShown = false;
};

} // namespace zelvane::app::shelltest
