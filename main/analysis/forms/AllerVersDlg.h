#pragma once
// "Aller vers": the tree of the dossier's tables, docked at the left of the main window or
// floating; a click opens the document window of the entry on its sheet with the title row on top.
#include "main/analysis/GoToTree.h"
#include "main/shell/ZelvaneForm.h"

#include <QPointer>

class QDockWidget;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelvane::app {
class TMDIChildForm;
}

namespace zelvane::analysis::forms {

class TAllerVersDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  // Made once, at start-up, docked in `mainWindow` when it is a main window; hidden until `Toggle`.
  explicit TAllerVersDlg(QWidget* mainWindow);
  ~TAllerVersDlg() override;
  static TAllerVersDlg* Instance();

  void Traduire() override;
  void FillTree();
  void FitWidthToTree(int minimumWidth = 0);
  // Goes to the entry of the tree's absolute (pre-order) index.
  void GoToEntry(int absoluteIndex);
  void btPleinEcranClick();
  // "&Tableaux": shows or hides the window (docked or floating as it stands).
  void Toggle();
  // The top entry of a page (kind 1..5, 6 the valuation) selected and expanded one level.
  void SelectPage(int kind);

  bool Docked() const;
  // True while a jump shows the page of its window (the page's own selection of the tree waits).
  bool Navigating() const { return FNavigating; }
  QTreeWidget* tvArbre() const { return FTree; }
  QPushButton* PleinEcran() const { return FFull; }
  // The window as placed: its dock when docked.
  QWidget* Frame() const;

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  int AbsoluteIndex(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* ItemAt(int absoluteIndex) const;
  const TGoToEntry& EntryOf(const QTreeWidgetItem* item) const;
  // The top entry of a page (kind 1..5, 6 the valuation); null when the tree has none.
  QTreeWidgetItem* PageItem(int kind) const;
  // Scrolls `window` (the document window of the kind when null) to the title's row.
  void ShowTarget(const app::TTreeTitle& title, app::TMDIChildForm* window = nullptr);

  QTreeWidget* FTree;
  QLabel* FHelp;
  QPushButton* FFull;
  QPointer<QDockWidget> FDock;
  std::vector<TGoToEntry> FEntries;
  int FRemembered = -1; // the entry before the last change
  bool FGoToRowFirst = false; // "AllerVers" of "ConfigVostrel"
  bool FNavigating = false;
};

} // namespace zelvane::analysis::forms
