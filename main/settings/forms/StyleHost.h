#pragma once
// The main window and document windows as the style application sees them.
#include "main/settings/StyleApplication.h"

#include <memory>

class QWidget;

namespace zelvane::ui {
class TWaitCursor;
}

namespace zelvane::app {

class TShellStyleHost : public settings::IStyleHost {
public:
  TShellStyleHost();
  ~TShellStyleHost() override;
  bool EditorOpen() override;
  void HideEditor() override;
  QString ChooseStyle(const QString& name) override;
  bool SetSelectionHandling(bool on) override;
  void SetBulkFormatting(bool on) override;
  void SetWaiting(bool on) override;
  void AddStep(const QString& text) override;
  void Step() override;
  bool WindowExists(int kind) override;
  void SaveView(sheet::TBook& book) override;
  void RestoreView(sheet::TBook& book) override;
  void SetTabColours(std::uint32_t background, std::uint32_t text) override;

private:
  std::unique_ptr<ui::TWaitCursor> FWait;
  struct TView;
  std::unique_ptr<TView> FView;
};

TShellStyleHost& ShellStyleHost();

// The style editor while it exists (it is hidden when its OK applies the model).
QWidget*& StyleEditor();
// The style-choice dialog the application opens for a model written at a deeper colour; without
// one installed, the current model when it is offered, else the first offered.
using TStyleChooser = QString (*)(const QString& name);
void SetStyleChooser(TStyleChooser chooser);

} // namespace zelvane::app
