#pragma once
// What the document windows and the workbook layer ask of the main window, and the document
// windows of the dossier by kind.
#include <QPointer>
#include <QString>
#include <array>

class QAction;
class QObject;
class QWidget;

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

class TMDIChildForm;
class TRecalculation;
class IInfoPanel;

class IMainWindow {
public:
  virtual ~IMainWindow() = default;
  virtual void SetStatusText(const QString& text) = 0;
  virtual void SetCurrentDocument(TMDIChildForm* window) = 0;
  virtual TMDIChildForm* CurrentDocument() const = 0;
  // Brings the tab of a window kind forward.
  virtual void SelectKindTab(int kind) = 0;
  // The window kind of the selected tab; -1 for a tab of no document window.
  virtual int CurrentTabKind() const { return -1; }
  // "Afficher les entêtes de feuilles".
  virtual bool SheetHeadersShown() const = 0;
  virtual int MainZoom() const = 0;
  virtual void ShowZoom(int percent) = 0;
  virtual bool FitColumnsOnZoom() const = 0;
  // A dossier is loaded or made behind the blank panel: its loaded message fits the windows.
  virtual bool LoadingBehindPanel() const { return false; }
  virtual bool IasIfrsView() const = 0;
  // Developer-mode menu marks and the administration tab.
  virtual void ShowDeveloperMode(bool on) = 0;
  // The "Administration" menu shown or hidden.
  virtual void ShowAdministrationMenu(bool) {}
  // Developer mode: the hidden presentation rows of the vendor view come back.
  virtual void ShowPresentationRows() {}
  virtual void Recalculate() = 0;
  // The recalculation after a figure typed into a document window: the windows not shown fit their
  // columns once the shown one has repainted.
  virtual void RecalculateAfterEntry() { Recalculate(); }
  // The history row coded "17000" (free text is typed there).
  virtual int HistoryDateRow() const { return 0; }
  // The factory of document windows (owner null: the dossier's own window of the kind).
  virtual TMDIChildForm* CreateModelChild(int kind, QObject* owner = nullptr) = 0;
  // The active cell of a document window moved.
  virtual void SelectionChanged(TMDIChildForm*) {}
  // F8: the assistant tool bar at the top of the window or beside the input cell.
  virtual void ToggleAssistantPosition() {}
  // The menus, actions and tabs in the current interface language.
  virtual void TranslateMenus() {}
  // Docks the information panel below the document pages (the panel becomes the window's child).
  virtual void DockInfoPanel(QWidget*) {}
  // The window whose display the nested lock freezes.
  virtual QWidget* Widget() = 0;
  // A message into the main window's own queue (the suite's window messages).
  virtual void PostMessage(unsigned message, qint64 wParam = 0, qint64 lParam = 0) {}
  // The menu item or tool of that name; null when there is none.
  virtual QAction* Command(const QString& name) const { return nullptr; }
  // The progress gauge of the status bar.
  virtual void StartStatusGauge() {}
  virtual void StopStatusGauge() {}
  virtual IInfoPanel* InfoPanel() const { return nullptr; }
  // The end of a load or an import: the imbalance pane shown or hidden as the history's list says,
  // before the user gets the window back.
  virtual void ShowLoadedImbalances() {}
  // The recalculation of the dossier's books; null without a main window of the program.
  virtual TRecalculation* Recalculator() { return nullptr; }
  // The blank panel that covers the document pages while the dossier's windows are rebuilt.
  virtual void ShowBlankPanel(bool shown) {}
  // The style sheet of the selected tab of the document pages.
  virtual void SetPageTabStyleSheet(const QString& styleSheet) {}
};

IMainWindow* MainWindow();
// The main window's widget, the parent of the program's dialogs; null without a main window.
QWidget* MainWindowWidget();
void SetMainWindow(IMainWindow* window);

// The document window of each kind 0..8 (empty until it exists).
std::array<QPointer<TMDIChildForm>, 9>& ChildForms();
// The window of the kind; with the strict switch on, a missing one raises EFichierNonCharge.
TMDIChildForm* GetChildForm(int kind);
// The window that shows `book`, else `fallback` (the decision book gives the components window).
TMDIChildForm* ChildFormOfBook(const sheet::TBook* book, TMDIChildForm* fallback);

} // namespace zelvane::app
