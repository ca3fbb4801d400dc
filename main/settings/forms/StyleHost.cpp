/*
 * Gives the style application its view of the shell: flags, the wait cursor, the progress dialog,
 * document-window checks, view saving and tab colours. Its state lives in function-local statics:
 * the style editor pointer, the installed chooser and the one TShellStyleHost that
 * ShellStyleHost() returns. The view position is kept in FView between calls, so RestoreView uses
 * the position of the last SaveView.
 */
#include "main/settings/forms/StyleHost.h"

#include "main/shell/InfoDlg.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "main/settings/StyleModels.h"
#include "platform/ui/WaitCursor.h"

#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace zelvane::app {

struct TShellStyleHost::TView {
  TViewPosition Position;
};

namespace {
TStyleChooser& Chooser() {
  // Null until SetStyleChooser installs a function; ChooseStyle then makes its own choice.
  static TStyleChooser chooser = nullptr;
  return chooser;
}
} // namespace

TShellStyleHost::TShellStyleHost() : FView(std::make_unique<TView>()) {}
TShellStyleHost::~TShellStyleHost() = default;

// Returned by reference so callers can set and clear it; the styles form sets it during its OK and
// clears it in its destructor.
QWidget*& StyleEditor() {
  static QWidget* editor = nullptr;
  return editor;
}

void SetStyleChooser(TStyleChooser chooser) { Chooser() = chooser; }

TShellStyleHost& ShellStyleHost() {
  static TShellStyleHost host;
  return host;
}

bool TShellStyleHost::EditorOpen() { return StyleEditor() != nullptr; }
void TShellStyleHost::HideEditor() {
  if (StyleEditor()) StyleEditor()->hide();
}

QString TShellStyleHost::ChooseStyle(const QString& name) {
  if (Chooser()) return Chooser()(name);
  // Fallback: the case-insensitive match for the current model among those offered at this colour
  // depth, returned with the list's spelling; otherwise the first offered, or kStandard when the
  // list is empty.
  settings::TStyleModels models;
  const QStringList offered = models.OfferedOrStandard(settings::ColourDepth());
  const QString current = models.Current();
  for (const QString& n : offered)
    if (n.compare(current, Qt::CaseInsensitive) == 0) return n;
  return offered.value(0, settings::TStyleModels::kStandard);
}

bool TShellStyleHost::SetSelectionHandling(bool on) {
  // The previous value is returned so the caller can put it back after its own work.
  const bool old = ShellFlags().SelectionEvents;
  ShellFlags().SelectionEvents = on;
  return old;
}

void TShellStyleHost::SetBulkFormatting(bool on) { ShellFlags().BulkOperation = on; }

void TShellStyleHost::SetWaiting(bool on) {
  // A second SetWaiting(true) keeps the existing cursor rather than adding one; a single false
  // drops it, however many true calls came before.
  if (on && !FWait) FWait = std::make_unique<ui::TWaitCursor>();
  if (!on) FWait.reset();
}

void TShellStyleHost::AddStep(const QString& text) {
  // Does nothing while no progress dialog exists, and likewise in Step.
  if (TInfoDlg* dlg = InfoDlg()) dlg->AddStep(text);
}

void TShellStyleHost::Step() {
  if (TInfoDlg* dlg = InfoDlg()) dlg->Step();
}

// The range 0..8 is checked before the child-form table is indexed; any other kind reports false.
bool TShellStyleHost::WindowExists(int kind) { return kind >= 0 && kind < 9 && ChildForms()[std::size_t(kind)]; }

void TShellStyleHost::SaveView(sheet::TBook& book) { SaveViewPosition(book, FView->Position); }
void TShellStyleHost::RestoreView(sheet::TBook& book) { RestoreViewPosition(book, FView->Position); }

void TShellStyleHost::SetTabColours(std::uint32_t background, std::uint32_t text) {
  IMainWindow* main = MainWindow();
  if (!main) return;
  // Both colours are masked to 24 bits and written as six hex digits, e.g. 0x12FF8000 gives
  // ff8000.
  const QString sheet = QStringLiteral("QTabBar::tab:selected { background: #%1; color: #%2; }")
                            .arg(background & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                            .arg(text & 0xFFFFFF, 6, 16, QLatin1Char('0'));
  main->SetPageTabStyleSheet(sheet);
}

} // namespace zelvane::app
