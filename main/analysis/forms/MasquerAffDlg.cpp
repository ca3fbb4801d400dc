/*
 * Dialog that shows the outline of the block around the active row of the current document window
 * as a checkable tree, and applies it back to the book. Tree items are created in the same order
 * as the block's nodes, so FItems[i] corresponds to Nodes()[i]. ReadTree copies expansion and
 * check states into the nodes before FBlock.Apply hides rows in the book. The level buttons
 * recompute expansion through the block. The main tool bar is hidden on opening and shown again on
 * destruction.
 */
#include "main/analysis/forms/MasquerAffDlg.h"

#include "main/analysis/forms/FormSupport.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

TMasquerAffDlg::TMasquerAffDlg(QWidget* owner) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("MasquerAffDlg"));
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("TreeView1"));
  FTree->setHeaderHidden(true);
  auto* layout = new QVBoxLayout(this);
  auto* levels = new QHBoxLayout;
  const std::pair<const char*, const char*> buttons[] = {
      {"&*", "Affiche/Masque toutes les lignes"},          {"&1", "Affiche seulement le niveau un"},
      {"&2", "Affiche les titres jusqu'au niveau 2"},      {"&3", "Affiche les titres jusqu'au niveau 3"},
      {"&4", "Affiche seulement le niveau quatre"},        {"&5", "Affiche seulement le niveau cinq"},
      {"&x", "Affiche/Masque la branche sélectionnée"}};
  int index = 0;
  for (const auto& [caption, hint] : buttons) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QStringLiteral("bt%1").arg(index));
    b->setToolTip(QString::fromUtf8(hint));
    b->setFixedWidth(32);
    levels->addWidget(b);
    // Buttons 1 to 5 pass their index as the level; button 0 and button 6 have handlers of their
    // own.
    if (index == 0) connect(b, &QPushButton::clicked, this, &TMasquerAffDlg::AllClick);
    else if (index == 6) connect(b, &QPushButton::clicked, this, &TMasquerAffDlg::ToggleMark);
    else connect(b, &QPushButton::clicked, this, [this, index] { LevelClick(index); });
    ++index;
  }
  levels->addStretch();
  layout->addLayout(levels);
  layout->addWidget(FTree, 1);
  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("btOk"));
  auto* apply = new QPushButton(this);
  apply->setObjectName(QStringLiteral("btAppliquer"));
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("btAnnuler"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : {ok, apply, cancel, btAide()}) row->addWidget(b);
  layout->addLayout(row);
  resize(460, 560);
  connect(ok, &QPushButton::clicked, this, [this] {
    Appliquer();
    accept();
  });
  connect(apply, &QPushButton::clicked, this, &TMasquerAffDlg::Appliquer);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double-click toggles the mark only on leaves; on branches the tree's own double-click expand
  // or collapse applies.
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item->childCount() == 0) ToggleMark();
  });

  if (app::TMDIChildForm* window = CurrentDocumentWindow()) {
    // The book is synchronised with its view before the block is built from the view's active row.
    window->F1Book()->SyncBook(true);
    FBlock.Build(*window->Book(), window->F1Book()->Row());
  }
  WriteTree();
  FTree->expandAll();
  // Without a document window the block stays empty, so the tree is empty and no item is selected.
  if (!FItems.empty()) FTree->setCurrentItem(FItems.front());
  // The main tool bar stays hidden while the dialog is open.
  if (app::IMainWindow* main = app::MainWindow(); main && main->Widget())
    if ((FToolbar = main->Widget()->findChild<QWidget*>(QStringLiteral("Toolbar")))) FToolbar->hide();
  FormCreate();
}

TMasquerAffDlg::~TMasquerAffDlg() {
  // FToolbar is a QPointer, so a tool bar deleted in the meantime reads as null and is skipped.
  if (FToolbar) FToolbar->show();
}

void TMasquerAffDlg::Traduire() {
  setWindowTitle(Tr(5949, "Masquer/Afficher"));
  if (auto* b = findChild<QPushButton*>(QStringLiteral("btOk"))) b->setText(Tr(5950, "&Ok"));
  if (auto* b = findChild<QPushButton*>(QStringLiteral("btAppliquer"))) b->setText(Tr(5951, "Appli&quer"));
  if (auto* b = findChild<QPushButton*>(QStringLiteral("btAnnuler"))) b->setText(Tr(5952, "Annuler"));
  btAide()->setText(Tr(5953, "&Aide"));
}

void TMasquerAffDlg::WriteTree() {
  FTree->clear();
  FItems.clear();
  for (const TOutlineNode& n : FBlock.Nodes()) {
    // A parent node must come before its children in Nodes(), since its item is looked up in
    // FItems by index.
    QTreeWidgetItem* parent = n.Parent >= 0 ? FItems[size_t(n.Parent)] : nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
    item->setText(0, n.Label);
    item->setCheckState(0, n.Marked ? Qt::Checked : Qt::Unchecked); // checked: hidden
    FItems.push_back(item);
  }
}

void TMasquerAffDlg::ReadTree() {
  auto& nodes = FBlock.Nodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    // A leaf has no expansion of its own, so it counts as expanded; only collapsed branches are
    // reported as not expanded.
    nodes[i].Expanded = FItems[i]->isExpanded() || FItems[i]->childCount() == 0;
    nodes[i].Marked = FItems[i]->checkState(0) == Qt::Checked;
  }
}

void TMasquerAffDlg::LevelClick(int n) {
  FBlock.ShowLevels(n);
  FTree->setUpdatesEnabled(false);
  // Leaves are never set expanded. Updates are suspended so that the many expand calls cause a
  // single repaint.
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->setExpanded(FBlock.Nodes()[i].Expanded && FItems[i]->childCount() > 0);
  FTree->setUpdatesEnabled(true);
  if (!FItems.empty()) {
    FTree->setCurrentItem(FItems.front());
    FTree->scrollToItem(FItems.front());
  }
}

void TMasquerAffDlg::AllClick() {
  if (FItems.empty()) return;
  // The first item's expansion stands for the whole tree: if it is expanded, everything collapses,
  // otherwise everything expands.
  if (FItems.front()->isExpanded()) FTree->collapseAll();
  else FTree->expandAll();
}

void TMasquerAffDlg::ToggleMark() {
  if (QTreeWidgetItem* item = FTree->currentItem())
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TMasquerAffDlg::Appliquer() {
  app::TMDIChildForm* window = CurrentDocumentWindow();
  if (!window) return;
  ReadTree();
  FBlock.Apply(*window->Book());
  // Apply can run again and again, from the apply button or Enter, without closing the dialog.
  sheet::view::TBookView::RefreshBook(window->Book()); // drawn now, while the dialog stays open
}

void TMasquerAffDlg::keyPressEvent(QKeyEvent* e) {
  // Enter applies only while the tree has focus; elsewhere the form's own key handling runs.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && FTree->hasFocus()) {
    Appliquer();
    return; // consumed
  }
  TZelvaneForm::keyPressEvent(e);
}

} // namespace zelvane::analysis::forms
