#pragma once
// "Masquer/Afficher": the outline of the block of the active row; collapsed branches and marked
// rows are hidden when applied. The main tool bar is hidden while the dialog is open.
#include "main/analysis/OutlineBlock.h"
#include "main/shell/ZelvaneForm.h"

#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;

namespace zelvane::analysis::forms {

class TMasquerAffDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  // The block of the current document window's active row (an empty tree without one).
  explicit TMasquerAffDlg(QWidget* owner);
  ~TMasquerAffDlg() override;

  void Traduire() override;
  void LevelClick(int n); // 1..5
  void AllClick();        // "&*"
  void ToggleMark();      // "&x"
  void Appliquer();
  QTreeWidget* Tree() const { return FTree; }
  const TOutlineBlock& Block() const { return FBlock; }

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  void ReadTree();
  void WriteTree();

  TOutlineBlock FBlock;
  QTreeWidget* FTree;
  std::vector<QTreeWidgetItem*> FItems;
  QPointer<QWidget> FToolbar;
};

} // namespace zelvane::analysis::forms
