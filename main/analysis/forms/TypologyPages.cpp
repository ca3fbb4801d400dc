/*
 * Shows the IAS/IFRS standards of the history book twice: in rzTree1 under each category that
 * lists them, and in the flat list rzTree2. Both trees are ticked from the flag stored for each
 * standard's row. A tick on any copy of a standard is mirrored to every other copy with the same
 * row, and the row is queued. A deferred Apply then writes the flag of each queued row from the
 * flat list and recalculates. FSyncing marks changes made by the code itself so that StateChange
 * ignores them; the bulk buttons and the masking box also write and recalculate.
 */
#include "main/analysis/forms/TypologyPages.h"
#include "shared/LanguageLibrary.h"

#include "main/analysis/IfrsChoices.h"
#include "main/analysis/forms/FormSupport.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

// Holds the history row of a standard item; category items have no value in this role, which is
// how StateChange and Apply tell them apart.
constexpr int kRowRole = Qt::UserRole + 1;

sheet::TBook* History() { return shared::GetBookByIndex(shared::biHistory).get(); }

QTreeWidget* Tree(const char* name) {
  auto* tree = new QTreeWidget;
  tree->setObjectName(QString::fromLatin1(name));
  tree->setHeaderHidden(true);
  return tree;
}

// Visits every item depth first, in display order, using an explicit stack; children are pushed in
// reverse so the first child pops first. With top items A (children a1, a2) and B, the order is A,
// a1, a2, B.
template <typename F>
void ForEachItem(QTreeWidget* tree, F f) {
  std::vector<QTreeWidgetItem*> stack;
  for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) stack.push_back(tree->topLevelItem(i));
  while (!stack.empty()) {
    QTreeWidgetItem* item = stack.back();
    stack.pop_back();
    f(item);
    for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
  }
}

} // namespace

TTypologyPages::TTypologyPages(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TypologyPages"));
  PageControl = new QTabWidget(this);
  rzTree1 = Tree("rzTree1");
  rzTree2 = Tree("rzTree2");
  PageControl->addTab(rzTree1, shared::LanguageText(8532, "Typologie"));
  PageControl->addTab(rzTree2, shared::LanguageText(8533, "Liste"));
  auto button = [this](const QString& text, const char* name) { return NamedButton(this, text, name); };
  Button2 = button(shared::LanguageText(8534, "Tous"), "Button2");
  Button3 = button(shared::LanguageText(8535, "Aucun"), "Button3");
  Button5 = button(shared::LanguageText(8536, "Tout développer/Réduire"), "Button5");
  Button6 = button(shared::LanguageText(8537, "Rafraîchir"), "Button6");
  Button1 = button(shared::LanguageText(8538, "Commentaires"), "Button1");
  // Rafraîchir, which rebuilds the trees from the book, is shown only when the maker-site flag is
  // set.
  Button6->setVisible(app::ShellFlags().MakerSite);
  CheckBox1 = new QCheckBox(shared::LanguageText(8539, "Masquer les postes non impliqués dans les normes IAS/IFRS sélectionnées"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  connect(Button2, &QPushButton::clicked, this, [this] { SetAll(true); });
  connect(Button3, &QPushButton::clicked, this, [this] { SetAll(false); });
  // Decides on the first top-level category alone: if it is expanded, everything collapses,
  // otherwise everything expands; an empty tree stays as it is.
  connect(Button5, &QPushButton::clicked, this, [this] {
    const bool expanded = rzTree1->topLevelItemCount() && rzTree1->topLevelItem(0)->isExpanded();
    if (expanded) rzTree1->collapseAll();
    else rzTree1->expandAll();
  });
  connect(Button6, &QPushButton::clicked, this, [this] { FormShow(true); });
  // Clicks the main window's comments button only when no comments window exists there yet, so an
  // open comments window is left as it is.
  connect(Button1, &QPushButton::clicked, this, [] {
    if (app::IMainWindow* main = app::MainWindow(); main && main->Widget() && !main->Widget()->findChild<QWidget*>(QStringLiteral("FrmCommentaires")))
      if (auto* comments = main->Widget()->findChild<QAbstractButton*>(QStringLiteral("tbCommentaires"))) comments->click();
  });
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
    if (sheet::TBook* history = History()) {
      SetMaskingSwitch(*history, on);
      Recalculate();
    }
  });
  for (QTreeWidget* tree : {rzTree1, rzTree2}) connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { StateChange(item); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addWidget(Button5);
  buttons->addWidget(Button6);
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  layout->addWidget(CheckBox1);
}

void TTypologyPages::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TTypologyPages::FormShow(bool force) {
  // Showing the page again keeps the trees and their ticks; only Rafraîchir forces a rebuild.
  if (!force && rzTree1->topLevelItemCount() > 0) return;
  sheet::TBook* history = History();
  // The blocked signals and FSyncing together keep the building of the trees from being taken for
  // user ticks.
  const QSignalBlocker b1(rzTree1), b2(rzTree2);
  FSyncing = true;
  rzTree1->clear();
  rzTree2->clear();
  FPending.clear();
  if (!history) {
    FSyncing = false;
    return;
  }
  const TTypology typology = ReadTypology(*history);
  std::map<QString, QTreeWidgetItem*> categories;
  for (const QString& c : typology.Categories) {
    auto* node = new QTreeWidgetItem(rzTree1, {c});
    // Auto-tristate makes each category's box follow its children and pass its own ticks down to
    // them.
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    categories[c] = node;
  }
  for (const TTypologyStandard& s : typology.Standards) {
    // A standard with no stored flag starts unchecked.
    const std::optional<bool> flag = StandardFlag(*history, s.Row);
    const Qt::CheckState state = flag.value_or(false) ? Qt::Checked : Qt::Unchecked;
    auto add = [&](QTreeWidgetItem* item) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setData(0, kRowRole, s.Row);
      item->setCheckState(0, state);
    };
    add(new QTreeWidgetItem(rzTree2, {s.Text}));
    // A standard becomes one item in the list and one more under each of its categories, so it can
    // appear several times in rzTree1.
    for (const QString& c : s.Categories) add(new QTreeWidgetItem(categories[c], {s.Text}));
  }
  // An unset masking switch shows as checked.
  CheckBox1->setChecked(MaskingSwitch(*history).value_or(true));
  FSyncing = false;
}

void TTypologyPages::StateChange(QTreeWidgetItem* item) {
  if (FSyncing) return;
  const QVariant rowData = item->data(0, kRowRole);
  if (!rowData.isValid()) return; // a category: its standards report themselves
  const int row = rowData.toInt();
  // Copies of the same row are searched for in both trees; FSyncing stops their own itemChanged
  // signals from coming back here.
  const Qt::CheckState state = item->checkState(0) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  FSyncing = true;
  for (QTreeWidget* tree : {rzTree1, rzTree2})
    ForEachItem(tree, [&](QTreeWidgetItem* other) {
      if (other != item && other->data(0, kRowRole).toInt() == row && other->checkState(0) != state) other->setCheckState(0, state);
    });
  FSyncing = false;
  // The write waits for the event loop: ticking a category with five standards fires five
  // StateChange calls but queues a single Apply that writes all five rows.
  FPending.insert(row);
  if (!FApplyQueued) {
    FApplyQueued = true;
    QTimer::singleShot(0, this, &TTypologyPages::Apply);
  }
}

void TTypologyPages::Apply() {
  FApplyQueued = false;
  sheet::TBook* history = History();
  if (!history || FPending.empty()) return;
  std::map<int, bool> states;
  // Reads the current state of each row from the flat list, and only rows found there are written.
  ForEachItem(rzTree2, [&](QTreeWidgetItem* item) {
    const QVariant row = item->data(0, kRowRole);
    if (row.isValid()) states[row.toInt()] = item->checkState(0) == Qt::Checked;
  });
  for (int row : FPending)
    if (states.count(row)) SetStandardFlag(*history, row, states[row]);
  FPending.clear();
  Recalculate();
}

// Sets every item, categories included, under FSyncing so that no StateChange runs. It queues
// every standard row and writes at once instead of waiting for the event loop.
void TTypologyPages::SetAll(bool checked) {
  FSyncing = true;
  for (QTreeWidget* tree : {rzTree1, rzTree2})
    ForEachItem(tree, [&](QTreeWidgetItem* item) {
      item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
      const QVariant row = item->data(0, kRowRole);
      if (row.isValid()) FPending.insert(row.toInt());
    });
  FSyncing = false;
  Apply();
}

// Without a main window, only the history book is recalculated.
void TTypologyPages::Recalculate() {
  app::Zelvane().SetModified(true);
  if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
  else if (sheet::TBook* history = History()) history->Recalc();
}

} // namespace zelvane::analysis::forms
