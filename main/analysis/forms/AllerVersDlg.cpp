/*
 * Builds the "Aller vers" tree from GoToEntries and moves the main window to the entry clicked.
 * The form sits in a dock at the left of the main window when one is given, else stands as its own
 * window; Frame names whichever is placed, and the text of the full-size button records whether it
 * is docked or floating. Tree items carry their FEntries index, clicks are mapped to pre-order
 * positions, and GoToEntry hands a position to the mosaic, a main-window command or ShowTarget,
 * which scrolls the document window to the entry's row. The width is kept in the INI between runs.
 */
#include "main/analysis/forms/AllerVersDlg.h"

#include "main/analysis/forms/FormSupport.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/ValuationViews.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelvane::analysis::forms {

namespace {

// The button text is the state: this glyph while docked, the other while floating; Docked compares
// against it.
const QString kDockedGlyph = QStringLiteral("\u25B6");   // "4": float it
const QString kFloatingGlyph = QStringLiteral("\u25C0"); // "3": dock it
// Item data role holding each item's index in FEntries.
constexpr int kEntryRole = Qt::UserRole + 1;

// The single instance; the QPointer turns null once the form is destroyed, so Instance then
// returns null.
QPointer<TAllerVersDlg>& AllerVersDlgWindow() {
  static QPointer<TAllerVersDlg> window;
  return window;
}

// Triggers the main window's action of that object name; with no main window, no widget or no such
// action nothing happens.
void RunMainCommand(const char* name) {
  app::IMainWindow* main = app::MainWindow();
  if (QAction* a = main && main->Widget() ? main->Widget()->findChild<QAction*>(QString::fromLatin1(name)) : nullptr) a->trigger();
}

} // namespace

TAllerVersDlg* TAllerVersDlg::Instance() { return AllerVersDlgWindow(); }

TAllerVersDlg::TAllerVersDlg(QWidget* mainWindow) : TZelvaneForm(nullptr) {
  setObjectName(QStringLiteral("AllerVersDlg"));
  AllerVersDlgWindow() = this;
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("tvArbre"));
  FTree->setHeaderHidden(true);
  FTree->header()->setStretchLastSection(true);
  FTree->setItemDelegate(new ui::TAccentRoomDelegate(FTree));
  FHelp = new QLabel(this);
  FHelp->setObjectName(QStringLiteral("lbAide"));
  FHelp->setWordWrap(true);
  // Starting on the floating glyph makes the first btPleinEcranClick take its docking branch.
  FFull = new QPushButton(kFloatingGlyph, this);
  FFull->setObjectName(QStringLiteral("btPleinEcran"));
  FFull->setToolTip(QStringLiteral("Agrandit ou reduit la taille de la fenêtre"));
  FFull->setFixedWidth(28);
  auto* close = new QPushButton(QStringLiteral("\u2715"), this);
  close->setObjectName(QStringLiteral("btAnnuler"));
  close->setToolTip(QStringLiteral("Ferme la fenêtre (réouverture par Ctrl-W)"));
  close->setFixedWidth(28);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  top->addWidget(FHelp, 1);
  top->addWidget(FFull);
  top->addWidget(close);
  layout->addLayout(top);
  layout->addWidget(FTree, 1);
  btAide()->hide();

  // The previous item's position is kept so a cancelled mosaic jump can put it back.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem* previous) {
    FRemembered = AbsoluteIndex(previous); // tvArbreChanging
  });
  connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { GoToEntry(AbsoluteIndex(item)); });
  connect(FFull, &QPushButton::clicked, this, &TAllerVersDlg::btPleinEcranClick);
  // Close hides the frame only; the form and its tree stay for the next Toggle.
  connect(close, &QPushButton::clicked, this, [this] { Frame()->hide(); });

  if (auto* main = qobject_cast<QMainWindow*>(mainWindow)) {
    FDock = new QDockWidget(Tr(1500, "Aller vers"), main);
    FDock->setObjectName(QStringLiteral("AllerVersDock"));
    // Movable only: the dock offers no close or float controls of its own; the form's buttons do
    // that.
    FDock->setFeatures(QDockWidget::DockWidgetMovable);
    FDock->setTitleBarWidget(new QWidget(FDock)); // the form's own buttons stand for the title
    FDock->setWidget(this);
    main->addDockWidget(Qt::LeftDockWidgetArea, FDock);
    // Embedded in the dock as a plain widget rather than a top-level window.
    setWindowFlags(Qt::Widget);
  }
  FormCreate();
  btPleinEcranClick(); // starts docked
  FitWidthToTree();
  // A stored width above zero overrides the width fitted to the tree.
  if (const int width = shared::ReadIniString(QStringLiteral("Params"), QStringLiteral("AllerVersWidth"), QStringLiteral("0")).toInt(); width > 0)
    Frame()->resize(width, Frame()->height());
  Frame()->hide(); // until "&Tableaux" (Ctrl+W)
}

TAllerVersDlg::~TAllerVersDlg() {
  // The frame's width is saved, the dock's when docked.
  shared::WriteIniString(QStringLiteral("Params"), QStringLiteral("AllerVersWidth"), QString::number(Frame()->width()));
}

QWidget* TAllerVersDlg::Frame() const { return FDock ? static_cast<QWidget*>(FDock.data()) : const_cast<TAllerVersDlg*>(this); }

bool TAllerVersDlg::Docked() const { return FFull->text() == kDockedGlyph; }

void TAllerVersDlg::Traduire() {
  setWindowTitle(Tr(1500, "Aller vers"));
  if (FDock) FDock->setWindowTitle(windowTitle());
  FHelp->setText(Tr(1503, "&Sélectionnez l'élément sur lequel vous souhaitez vous positionner"));
  // Refilled so the entries' titles follow the language.
  FillTree();
}

// A linear pre-order walk; -1 for null or an item not in the tree, 0 for the first top-level item.
int TAllerVersDlg::AbsoluteIndex(const QTreeWidgetItem* item) const {
  if (!item) return -1;
  int index = 0;
  for (QTreeWidgetItemIterator it(FTree); *it; ++it, ++index)
    if (*it == item) return index;
  return -1;
}

QTreeWidgetItem* TAllerVersDlg::ItemAt(int absoluteIndex) const {
  int index = 0;
  for (QTreeWidgetItemIterator it(FTree); *it; ++it, ++index)
    if (index == absoluteIndex) return *it;
  return nullptr;
}

void TAllerVersDlg::FillTree() {
  // Re-read on every fill, so a changed INI applies from the next fill.
  FGoToRowFirst = shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("AllerVers"), false);
  // The previous flag value and screen updates come back through the guard even if filling throws.
  const bool was = std::exchange(app::ShellFlags().BulkUpdateInProgress, true);
  const auto restore = qScopeGuard([this, was] {
    app::ShellFlags().BulkUpdateInProgress = was;
    FTree->setUpdatesEnabled(true);
  });
  FTree->setUpdatesEnabled(false);
  const int before = AbsoluteIndex(FTree->currentItem());
  // Blocking signals keeps the clearing and reselection from overwriting FRemembered.
  const QSignalBlocker block(FTree);
  FTree->clear();
  FEntries = GoToEntries(false);
  std::vector<QTreeWidgetItem*> items(FEntries.size(), nullptr);
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const TGoToEntry& e = FEntries[i];
    // An entry's parent must come before it; a parent not yet built (still null) puts the entry at
    // the top level.
    QTreeWidgetItem* parent = e.Parent >= 0 ? items[size_t(e.Parent)] : nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
    item->setText(0, e.Title.Text);
    item->setData(0, kEntryRole, int(i));
    items[i] = item;
  }
  // The same absolute position as before, whatever it holds now; the first entry otherwise.
  QTreeWidgetItem* reselect = before >= 0 ? ItemAt(before) : nullptr;
  // On an empty tree both lookups give null and nothing is selected.
  FTree->setCurrentItem(reselect ? reselect : ItemAt(0));
}

// Only top-level texts count, each capped at 100 pixels; the result is max(minimumWidth, widest +
// indentation + 53). With indentation 20 and widest 80 it is 153, or 200 when minimumWidth is 200.
void TAllerVersDlg::FitWidthToTree(int minimumWidth) {
  const QFontMetrics metrics(FTree->font());
  int widest = 0;
  for (int i = 0; i < FTree->topLevelItemCount(); ++i)
    widest = std::max(widest, std::min(100, metrics.horizontalAdvance(FTree->topLevelItem(i)->text(0))));
  const int indent = FTree->indentation();
  const int width = std::max(minimumWidth - indent - 53, widest) + indent + 53;
  // The docked width is also the dock's minimum; floating clears it.
  if (FDock) FDock->setMinimumWidth(width), FDock->resize(width, FDock->height());
  else resize(width, height());
}

void TAllerVersDlg::btPleinEcranClick() {
  // Hidden while the floating state or window flags change, shown again at the end.
  Frame()->hide();
  if (FFull->text() != kFloatingGlyph) { // docked: float it
    FFull->setText(kFloatingGlyph);
    // Without a primary screen a 1366 by 768 area is assumed; the floating size is 560 wide and
    // 480 high, or 50 less than the screen height when smaller, e.g. 450 on a 500-high screen,
    // centred.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1366, 768);
    const QSize size(560, std::min(screen.height() - 50, 480));
    if (FDock) {
      FDock->setFloating(true);
      FDock->setMinimumWidth(0);
    } else {
      // Without a dock, the tool flag makes the form a floating top-level window.
      setWindowFlags(Qt::Tool);
    }
    Frame()->resize(size);
    Frame()->move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
    FHelp->show();
  } else { // floating, or the first call: dock it
    FFull->setText(kDockedGlyph);
    if (FDock) FDock->setFloating(false);
    FHelp->hide();
    FitWidthToTree();
  }
  Frame()->show();
}

void TAllerVersDlg::Toggle() { Frame()->setVisible(!Frame()->isVisible()); }

void TAllerVersDlg::resizeEvent(QResizeEvent* e) {
  TZelvaneForm::resizeEvent(e);
  // The help line shows only above 550 pixels wide, which the floating width of 560 passes.
  FHelp->setVisible(width() > 550);
}

// The item must come from FillTree, which stores its index.
const TGoToEntry& TAllerVersDlg::EntryOf(const QTreeWidgetItem* item) const { return FEntries[size_t(item->data(0, kEntryRole).toInt())]; }

QTreeWidgetItem* TAllerVersDlg::PageItem(int kind) const {
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FTree->topLevelItem(i);
    const TGoToEntry& e = EntryOf(item);
    // Kinds below 1 never match; only top-level entries of type gtNone are page items.
    if (kind >= 1 && e.Title.Kind == kind && e.Title.Type == gtNone) return item;
  }
  return nullptr;
}

void TAllerVersDlg::SelectPage(int kind) {
  if (QTreeWidgetItem* item = PageItem(kind)) {
    // Blocked so selecting the page records nothing in FRemembered.
    const QSignalBlocker block(FTree);
    FTree->setCurrentItem(item);
    item->setExpanded(true);
  }
}

void TAllerVersDlg::GoToEntry(int absoluteIndex) {
  QTreeWidgetItem* item = ItemAt(absoluteIndex);
  if (!item) return;
  ui::TWaitCursor wait;
  const TGoToEntry& e = FEntries[size_t(item->data(0, kEntryRole).toInt())];
  // Position 0 always runs the identity command, whatever its entry holds.
  if (absoluteIndex == 0) {
    RunMainCommand("MenuIdentite");
    return;
  }
  switch (e.Title.Type) {
  case gtMosaic: app::Outputs().ShowMosaic(); return;
  case gtStatistics: return; // no statistics plug-in
  case gtGraphs: RunMainCommand("acGraphiques"); return;
  default: break;
  }
  // Entries without a document kind do nothing beyond the special types above.
  if (e.Title.Kind < 1) return;
  switch (app::Outputs().MosaicGoTo(e.Title.Kind, QStringLiteral("Aller vers ") + e.Title.Text)) {
  case app::TMosaicJump::Cancelled: {
    const QSignalBlocker block(FTree);
    // Cancelled: the item selected before the click comes back without firing the change handler.
    FTree->setCurrentItem(ItemAt(FRemembered));
    return;
  }
  case app::TMosaicJump::InPane: // the table now in the mosaic's current pane is the current document
    if (app::MainWindow() && app::MainWindow()->CurrentDocument()) ShowTarget(e.Title, app::MainWindow()->CurrentDocument());
    return;
  case app::TMosaicJump::NotActive:
  case app::TMosaicJump::Left: ShowTarget(e.Title); break;
  }
}

void TAllerVersDlg::ShowTarget(const app::TTreeTitle& title, app::TMDIChildForm* window) {
  // With no window given, the document window of the title's kind is used; no window, book or view
  // ends the jump.
  if (!window) window = app::GetChildForm(title.Kind);
  if (!window || !window->Book() || !window->F1Book()) return;
  sheet::view::TBookView* view = window->F1Book();
  // Selection events stay off while the view moves; they and screen updates come back through the
  // guard.
  const bool events = std::exchange(app::ShellFlags().SelectionEvents, false);
  const auto restore = qScopeGuard([events, view] {
    app::ShellFlags().SelectionEvents = events;
    view->setUpdatesEnabled(true);
  });
  // Sheets below 1 leave the view on its current sheet.
  if (title.Sheet >= 1) view->SetSheet(title.Sheet);
  // The valuation's third sheet opens on the view kept for it.
  if (title.Kind == shared::ckValuation && title.Sheet == 3 && window->Book()->TableName().endsWith(QLatin1String("eval.ztw"), Qt::CaseInsensitive))
    if (const std::optional<app::TInfoRec> record = app::ValuationViewOf(3)) {
      app::ApplyChildView(*window, *record);
      app::FitValuationSheetLimits(*window); // on its content under its title
    }
  view->setUpdatesEnabled(false);
  const int firstRow = view->FirstScrollRow(), firstCol = view->FixedCols() + 1;
  // Rows below 1 are taken as row 1.
  const int row = std::max(title.Row, 1);
  // The target row comes to the top from below (or from the first cell with "AllerVers").
  if (FGoToRowFirst) view->SetActiveCell(firstRow, firstCol);
  else view->SetActiveCell(window->Book()->MaxRow(), firstCol);
  view->ShowActiveCell();
  view->SetTopRow(row);
  view->SetActiveCell(row, firstCol);
  view->ShowActiveCell();
  // FNavigating is raised only while ShowModelPage runs, so the page's own tree selection can tell
  // it comes from a jump; with the mosaic active the page is not switched.
  if (!app::ShellFlags().MosaicActive) {
    FNavigating = true;
    app::ShowModelPage(title.Kind);
    FNavigating = false;
  }
  // Focus moves to the view only when its window is shown.
  if (window->isVisible()) view->setFocus();
}

} // namespace zelvane::analysis::forms
