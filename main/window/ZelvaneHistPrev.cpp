// The main window's core: its state and the lookups of its controls, the tab pages of the document
// windows, the information panel and the status bar. It calls nothing of the window's other files.
#include "main/window/ZelvaneHistPrev.h"

#include "main/imports/TrevixMode.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainCommands.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zelvane::app {

namespace {

// Each row gives a page's object name, its tab caption and the kind of document window it hosts.
// BuildTabs adds the rows in order, so a row's position in kTabs is its tab index, and KindTab,
// CurrentTabKind and ApplyControlStates all rely on that match.
struct TTabDef {
  const char* name;
  const char* caption;
  int kind; // -1: no document window
};
// Fourteen pages. Several rows share kind -1, so KindTab(-1) returns the first of them, the
// Orientation page at index 0. Index 11 is the QEV page that BuildTabs shows.
const TTabDef kTabs[] = {
    {"tsOrientation", "Orientation", -1}, {"tsHistorique", "Historique", 1}, {"tsComposantes", "Composantes", 2},
    {"tsFactGen", "Facteurs généraux", 3}, {"tsComptes", "Comptes annuels", 4}, {"tsTresorerie", "Trésorerie", 5},
    {"tsAdministration", "Administration", 0}, {"tsTrevix", "Trevix", 7}, {"tsCerfa", "Liasse CERFA", -1},
    {"tsEvaluation", "Evaluation", 6}, {"tsMosaique", "Mosaïque", -1}, {"tsQev", "QEV", -1},
    {"TabSheet1", "Mosaïque graphique", -1}, {"tsRapport", "Rapport", -1},
};

} // namespace

// Clears the shell's two callbacks into this window so nothing calls it after destruction. The
// main-window registration is dropped only when it points at this window, so destroying another
// window leaves it alone.
TZelvaneHistPrev::~TZelvaneHistPrev() {
  Zelvane().StatusPanel = nullptr;
  Zelvane().AfterDisplayModeBroadcast = nullptr;
  if (MainWindow() == this) SetMainWindow(nullptr);
}

// One page per kTabs row, each with a zero-margin vertical layout to hold a document window later.
// Every tab starts hidden; display mode, developer mode and control states reveal the others
// afterwards.
void TZelvaneHistPrev::BuildTabs() {
  for (const TTabDef& t : kTabs) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(t.name));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    const int index = FPageControl1->addTab(page, QString::fromUtf8(t.caption));
    FPageControl1->setTabVisible(index, false);
  }
  FPageControl1->setTabVisible(11, true); // QEV
}

// Linear search by kind that returns the first match; the loop index works as a tab index because
// of BuildTabs' order. Returns null for a kind with no row, e.g. 8.
QWidget* TZelvaneHistPrev::KindTab(int kind) const {
  for (int i = 0; i < int(std::size(kTabs)); ++i)
    if (kTabs[i].kind == kind) return FPageControl1->widget(i);
  return nullptr;
}

void TZelvaneHistPrev::SelectKindTab(int kind) {
  if (QWidget* page = KindTab(kind)) FPageControl1->setCurrentWidget(page);
}

// Gives -1 when there is no strip, no current tab (index -1) or a page without a document window.
// For example, current index 1 (Historique) gives kind 1 and index 0 gives -1.
int TZelvaneHistPrev::CurrentTabKind() const {
  const int index = FPageControl1 ? FPageControl1->currentIndex() : -1;
  return index >= 0 && index < int(std::size(kTabs)) ? kTabs[index].kind : -1;
}

// Sets both mode items, so exactly one of the two is checked whenever both exist.
void TZelvaneHistPrev::ShowDeveloperMode(bool on) {
  if (QAction* developer = Command(QStringLiteral("mnModedeveloppeur"))) developer->setChecked(on);
  if (QAction* user = Command(QStringLiteral("mnModeUtilisateur"))) user->setChecked(!on);
  // The parameter workbook is the model author's: its tab shows in developer mode only.
  if (QWidget* admin = KindTab(shared::ckParams)) FPageControl1->setTabVisible(FPageControl1->indexOf(admin), on);
  // Turning the mode off leaves the history tab as it was. Turning it on forces the tab visible
  // only when a history document window exists.
  if (QWidget* history = KindTab(shared::ckHistory); on && history && ChildForms()[shared::ckHistory])
    FPageControl1->setTabVisible(FPageControl1->indexOf(history), true);
}

void TZelvaneHistPrev::ShowAdministrationMenu(bool visible) {
  if (QAction* menu = Command(QStringLiteral("MenuAdministration"))) menu->setVisible(visible);
}

void TZelvaneHistPrev::ShowPresentationRows() {
  // Does nothing while that book is not loaded.
  if (const shared::TBookRef vendor = shared::GetBookByIndex(shared::biVendorView)) imports::TTrevixMode::ShowPresentationRows(*vendor);
}

// Returns quietly before the panel is built. Raising puts the shown panel above the pages it
// covers, and resizeEvent keeps it on the central widget's rectangle.
void TZelvaneHistPrev::ShowBlankPanel(bool shown) {
  if (!FpnBlanc) return;
  FpnBlanc->setVisible(shown);
  if (shown) FpnBlanc->raise();
}

void TZelvaneHistPrev::SetPageTabStyleSheet(const QString& styleSheet) {
  // The cast gives the initializer list a single element type, since FPageControl1 is a
  // TPageControl. A strip that is not built yet is skipped.
  for (QTabWidget* tabs : {static_cast<QTabWidget*>(FPageControl1), FPageControl2})
    if (tabs) tabs->tabBar()->setStyleSheet(styleSheet);
}

QString TZelvaneHistPrev::ProgramName() {
  // Keeps the first two dot-separated parts of the version: "7.0.3" gives "7.0". ProgramTitle
  // below keeps only the first, giving "7".
  return QStringLiteral("ZELVANE ") + QStringLiteral(ZELVANE_VERSION).section(QLatin1Char('.'), 0, 1);
}

QString TZelvaneHistPrev::ProgramTitle() { return QStringLiteral("ZELVANE ") + QStringLiteral(ZELVANE_VERSION).section(QLatin1Char('.'), 0, 0); }

QString TZelvaneHistPrev::CaptionText(const QString& instanceSuffix) {
  // The year is held at 2001 or later, so a clock set before then still gives a valid range.
  return ProgramName() + QStringLiteral(" © Mirtolan 2001-") + QString::number(std::max(QDate::currentDate().year(), 2001)) +
         instanceSuffix;
}

// Only records the pointer; tsComposantesShow also writes FCurrent directly when a tab is shown.
void TZelvaneHistPrev::SetCurrentDocument(TMDIChildForm* window) { FCurrent = window; }

// ------------------------------------------------------------------------------------------------
// Controls by name

QAction* TZelvaneHistPrev::Command(const QString& name) const { return qobject_cast<QAction*>(Control(name)); }

// Null for an unknown name, and also for an indexed object destroyed since indexing, because the
// QPointer has cleared itself.
QObject* TZelvaneHistPrev::Control(const QString& name) const {
  const auto it = FControlIndex.constFind(name);
  return it == FControlIndex.constEnd() ? nullptr : it->data();
}

// The index is rebuilt from scratch each time. For actions and widgets, the first registration of
// a name wins. A menu's entry is written over any earlier one, so a menu name always maps to its
// menuAction, and the QMenu widget itself is then skipped by the widget pass.
void TZelvaneHistPrev::IndexControls() {
  FControlIndex.clear();
  // Actions first (a menu is reached through its action), then the widgets.
  for (QAction* a : findChildren<QAction*>())
    if (!a->objectName().isEmpty() && !FControlIndex.contains(a->objectName())) FControlIndex.insert(a->objectName(), a);
  for (QMenu* m : findChildren<QMenu*>())
    if (!m->objectName().isEmpty()) FControlIndex.insert(m->objectName(), m->menuAction());
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->objectName().isEmpty() && !FControlIndex.contains(w->objectName())) FControlIndex.insert(w->objectName(), w);
}

// Headers count as shown while the action is not built.
bool TZelvaneHistPrev::SheetHeadersShown() const { return !FacAfficherEntete || FacAfficherEntete->isChecked(); }

bool TZelvaneHistPrev::FitColumnsOnZoom() const { return FcbF3Zoom && FcbF3Zoom->isChecked(); }

bool TZelvaneHistPrev::AssistantAtTop() const { return FAssistantAtTop; }

// The blocker keeps this write from reaching ebZoomChange, which would apply the zoom a second
// time.
void TZelvaneHistPrev::ShowZoom(int percent) {
  if (FZoomBox) {
    const QSignalBlocker block(FZoomBox);
    FZoomBox->setCurrentText(QString::number(percent));
  }
}

void TZelvaneHistPrev::EnableMenuItems() {
  ApplyControlStates(app::EnableMenuItems(CurrentEnablingState(CurrentDocument() != nullptr)));
}

// Names starting with "ts" are matched against kTabs, and only their Visible part is used, only
// when it differs. Other names go through the index; unknown names are skipped. Widgets are
// compared with isVisibleTo(this), so an unchanged widget gets no show or hide call.
void TZelvaneHistPrev::ApplyControlStates(const TControlStates& states) {
  for (const auto& [name, state] : states.Items()) {
    if (name.startsWith(QLatin1String("ts"))) {
      for (int i = 0; i < int(std::size(kTabs)); ++i)
        if (name == QLatin1String(kTabs[i].name) && state.Visible && FPageControl1->isTabVisible(i) != *state.Visible)
          FPageControl1->setTabVisible(i, *state.Visible);
      continue;
    }
    QObject* control = Control(name);
    if (auto* action = qobject_cast<QAction*>(control)) {
      if (state.Enabled) action->setEnabled(*state.Enabled);
      if (state.Visible) action->setVisible(*state.Visible);
      if (state.Checked) action->setChecked(*state.Checked);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
      if (state.Enabled) widget->setEnabled(*state.Enabled);
      if (state.Visible && widget->isVisibleTo(this) != *state.Visible) widget->setVisible(*state.Visible);
    }
  }
}

void TZelvaneHistPrev::SetParamValues() {
  auto* propagate = Command(QStringLiteral("MenuPropagerHisto"));
  // Without the item, propagation counts as off.
  app::SetParamValues(propagate && propagate->isChecked());
}

void TZelvaneHistPrev::Recalculate() { btCalcClick(true); }

void TZelvaneHistPrev::RecalculateAfterEntry() {
  // The flag is true only for the duration of this Recalculate call. It is restored on return or
  // on an exception.
  const QScopedValueRollback<bool> later(FHiddenFitsLater, true);
  Recalculate();
}

void TZelvaneHistPrev::btCalcClick(bool userStarted) { FRecalc.BtCalcClick(userStarted); }

// ------------------------------------------------------------------------------------------------
// Information panel

void TZelvaneHistPrev::DockInfoPanel(QWidget* panel) {
  // A null panel, or the panel already docked, changes nothing. The previous panel is deleted, so
  // the splitter never holds two.
  if (!panel || panel == FfrmInfos1) return;
  delete FfrmInfos1; // one panel at a time
  panel->setObjectName(QStringLiteral("frmInfos1"));
  // The panel shows and hides itself; the splitter handle follows its visibility.
  const bool shown = !panel->isHidden();
  // Adding it re-parents the panel; its earlier visibility is put back two lines later.
  FInfoSplitter->addWidget(panel);
  // Stretch 0 on the panel means extra height from a resize goes to the pages above.
  FInfoSplitter->setStretchFactor(1, 0);
  panel->setVisible(shown);
  FfrmInfos1 = panel;
  // The filter lets eventFilter refit the splitter when the panel shows or a fixed-height panel
  // resizes.
  panel->installEventFilter(this);
  FitInfoPanel();
}

// The pages take what the information panel leaves (a panel of fixed height would otherwise
// leave an empty band below it).
void TZelvaneHistPrev::FitInfoPanel() {
  // Example: sizes 500 and 100 give a total of 600. A panel with a maximum of 150 gets 150, so the
  // sizes become 450/150. A panel asking for 400 is held to half, 300. A hidden panel, or a
  // splitter that has not been laid out (total 0), is left alone.
  if (!FfrmInfos1 || FInfoSplitter->count() < 2) return;
  const QList<int> sizes = FInfoSplitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total <= 0 || FfrmInfos1->isHidden()) return;
  // A panel with a fixed maximum height asks for that height; otherwise it asks for its size hint.
  const int wanted = FfrmInfos1->maximumHeight() < QWIDGETSIZE_MAX ? FfrmInfos1->maximumHeight() : FfrmInfos1->sizeHint().height();
  const int panel = std::clamp(wanted, 1, std::max(1, total / 2));
  FInfoSplitter->setSizes({total - panel, panel});
}

IInfoPanel* TZelvaneHistPrev::InfoPanel() const { return dynamic_cast<IInfoPanel*>(FfrmInfos1.data()); }

TInfoMode TZelvaneHistPrev::InfoMode() const {
  const QAction* window = Command(QStringLiteral("mnInfosFenetre"));
  const QAction* none = Command(QStringLiteral("mnInfosAucune"));
  // A checked Window item wins over None. When neither is checked, or the items are not built, the
  // mode is Hints.
  if (window && window->isChecked()) return TInfoMode::Window;
  if (none && none->isChecked()) return TInfoMode::None;
  return TInfoMode::Hints;
}

// ------------------------------------------------------------------------------------------------
// Status bar

void TZelvaneHistPrev::SetStatusPanel(int panel, const QString& text, const QString& hint) {
  // Indices outside 0..15 are ignored. A null hint keeps the old tooltip, while an empty one
  // clears it.
  if (panel < 0 || panel >= kStatusPanels) return;
  FPanels[std::size_t(panel)]->setText(text);
  if (!hint.isNull()) FPanels[std::size_t(panel)]->setToolTip(hint);
}

QString TZelvaneHistPrev::StatusPanelText(int panel) const {
  return panel >= 0 && panel < kStatusPanels ? FPanels[std::size_t(panel)]->text() : QString();
}

// The last panel, 15, is the one that stretches in the bar.
void TZelvaneHistPrev::SetStatusText(const QString& text) { SetStatusPanel(kStatusPanels - 1, text); }

// Only the text before the first '|': "Saving|details" shows "Saving".
void TZelvaneHistPrev::SetStatusTextById(int id) { SetStatusText(shared::LoadLanguageString(id).section(QLatin1Char('|'), 0, 0)); }

void TZelvaneHistPrev::HintToStatus(const QString& hint) { SetStatusText(HintStatusText(hint)); }

void TZelvaneHistPrev::StartStatusGauge() {
  // The gauge was inserted at bar position 3, so hiding panel 3 lets it take that place. A range
  // of 0,0 makes it a busy indicator with no value.
  FPanels[3]->hide();
  FGauge->setRange(0, 0);
  FGauge->show();
}

void TZelvaneHistPrev::StopStatusGauge() {
  FGauge->hide();
  // Panel 3 gets its version text back when the gauge goes.
  FPanels[3]->setText(u'v' + GetVersionText(shared::LanguageText(7409, "du")));
  FPanels[3]->show();
}

// ------------------------------------------------------------------------------------------------
// Window events

void TZelvaneHistPrev::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The blank panel is kept on the central widget's whole rectangle.
  if (FpnBlanc && centralWidget()) FpnBlanc->setGeometry(centralWidget()->rect());
}

void TZelvaneHistPrev::changeEvent(QEvent* event) {
  // The palette change stands for the system colour change.
  if (event->type() == QEvent::PaletteChange)
    for (const auto& child : ChildForms())
      if (child) {
        // Each document's two views take their back colour as the extra colour again, so they
        // follow the new palette.
        child->F1Book()->SetExtraColor(child->F1Book()->BackColor());
        child->F2Book()->SetExtraColor(child->F2Book()->BackColor());
      }
  QMainWindow::changeEvent(event);
}

} // namespace zelvane::app
