#pragma once
// The pages of "Choix des IAS/IFRS": the standards by category ("Typologie") and in a flat list
// ("Liste"), ticked from the history's flags; a tick writes the flags of the standards it changed
// and recalculates. The masking box switches the rows the chosen standards do not involve.
#include <QWidget>

#include <set>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelvane::analysis::forms {

class TTypologyPages : public QWidget {
  Q_OBJECT
public:
  explicit TTypologyPages(QWidget* parent = nullptr);
  // Builds the trees once (again when `force`).
  void FormShow(bool force = false);
  // Writes the pending changes and recalculates.
  void Apply();
  void SetAll(bool checked);

  QTabWidget* PageControl;
  QTreeWidget *rzTree1, *rzTree2; // categories, list
  QCheckBox* CheckBox1;
  QPushButton *Button2, *Button3, *Button5, *Button6, *Button1;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void StateChange(QTreeWidgetItem* item);
  void Recalculate();

  bool FSyncing = false;
  bool FApplyQueued = false;
  std::set<int> FPending;
};

} // namespace zelvane::analysis::forms
