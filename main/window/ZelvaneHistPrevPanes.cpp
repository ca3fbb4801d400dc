// The main window's page changes, side panes and IAS/IFRS view (member functions of
// TZelvaneHistPrev).
#include "main/shell/messages/DebugTrace.h"
#include "shared/LanguageLibrary.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/panes/SidePanes.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/AnalysisTools.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <exception>

namespace zelvane::app {

namespace {

// The lower view's height is the second pane of the window's Splitter2; a splitter with fewer than
// two panes reports 0.
int LowerViewHeight(const TMDIChildForm& window) {
  const QList<int> sizes = window.Splitter2()->sizes();
  return sizes.size() > 1 ? sizes[1] : 0;
}

// Keeps the sum of both panes and gives the lower one the requested height. With sizes {300, 200}
// and height 120 the result is {380, 120}. With fewer than two panes, the splitter's own height is
// the total. The upper pane never drops below 1 px, even when the height exceeds the total.
void SetLowerViewHeight(TMDIChildForm& window, int height) {
  const QList<int> sizes = window.Splitter2()->sizes();
  const int total = sizes.size() > 1 ? sizes[0] + sizes[1] : window.Splitter2()->height();
  window.Splitter2()->setSizes({std::max(total - height, 1), height});
}

// Puts a window into a pane, filling it.
void DockInto(QWidget* pane, QWidget* window) {
  // Adds the window only when the layout does not already hold it, so repeated calls (for example,
  // each time the IAS/IFRS view is switched on) do not add it twice.
  if (pane->layout()->indexOf(window) < 0) pane->layout()->addWidget(window);
}

// The current page's object name, such as "tsHistorique", or an empty string when the tab widget
// has no page.
QString PageName(const QTabWidget* pages) {
  const QWidget* page = pages->currentWidget();
  return page ? page->objectName() : QString();
}

} // namespace

// Both size panels start hidden as children of the splitter. Panel 1 hosts the typology (pane 0)
// and the IFRS definitions (pane 1); panel 2 hosts the valuation definitions (pane 0) and the
// comments (pane 1).
void TZelvaneHistPrev::BuildSidePanes(QSplitter* pagesAndPanes) {
  FRzSizePanel1 = new TSizePanel(QStringLiteral("RzSizePanel1"), pagesAndPanes);
  FRzSizePanel1->Splitter()->setObjectName(QStringLiteral("RzSplitter1"));
  FRzSizePanel1->hide();
  FRzSizePanel2 = new TSizePanel(QStringLiteral("RzSizePanel2"), pagesAndPanes);
  FRzSizePanel2->Splitter()->setObjectName(QStringLiteral("RzSplitter2"));
  FRzSizePanel2->hide();
  // The splitter's first widget takes any extra space, so the panels keep their own width when the
  // window grows.
  pagesAndPanes->setStretchFactor(0, 1);
  pagesAndPanes->setChildrenCollapsible(false);
  FTypologieIFRS = new TTypologieIFRS(this);
  FTypologieIFRS->hide();
  // The two hooks work as a pair: Changing takes a repaint lock that Change releases, so neither
  // may be set without the other.
  FPageControl1->Changing = [this] { return PageControl1Changing(); };
  FPageControl1->Change = [this](bool changed) { PageControl1Change(changed); };
}

void TZelvaneHistPrev::CreateDefinitionWindow(int kind) {
  try {
    // The window's book and the view whose active cell the definitions follow.
    auto place = [this](int k) -> std::pair<sheet::TBook*, sheet::view::TBookView*> {
      // Child windows are indexed by kind. The lambda runs when a key is asked for, so it follows
      // whatever window and book that kind has at that moment. It returns nulls when there is no
      // window or no book.
      const TMDIChildForm* w = ChildForms()[std::size_t(k)];
      if (!w || !w->Book()) return {nullptr, nullptr};
      // The view that sends selections is preferred; the first book view is the fallback.
      return {w->Book(), w->SelectionSender() ? w->SelectionSender() : w->F1Book()};
    };
    // Each definitions window is created at most once, and only for the history and valuation
    // kinds; other kinds do nothing.
    if (kind == shared::ckHistory && !FIFRSDefs) {
      FIFRSDefs = new TIFRSDefs(FRzSizePanel1->Pane(1));
      DockInto(FRzSizePanel1->Pane(1), FIFRSDefs);
      // The text zoom is reset to 100 only when the valuation module is present and the editor is
      // still empty.
      if (shared::Modules().ValuationModule && FIFRSDefs->RichText->Document().TextLength() == 0) FIFRSDefs->SetTextZoom(100);
      FIFRSDefs->KeySource = [place] {
        const auto [book, view] = place(shared::ckHistory);
        // The key comes from the active row of the history view. It is empty while there is no
        // book or view, which leaves the definitions with nothing to look up.
        return book && view ? HistoryDefinitionKey(*book, view->Row()) : QString();
      };
      // Outside the IAS/IFRS view the pane stays folded.
      FIFRSDefs->RestorePane = [this] {
        if (IasIfrsView() && FRzSizePanel1->HotSpotClosed()) FRzSizePanel1->RestoreHotSpot();
      };
      // Closing the window recomputes the whole pane layout, so its pane folds or hides as
      // SidePanelLayout decides.
      connect(FIFRSDefs, &TSidePaneWindow::Closed, this, [this] { UpdateSidePanels(); });
    } else if (kind == shared::ckValuation && !FEvalDefs) {
      FEvalDefs = new TEvalDefs(FRzSizePanel2->Pane(0));
      DockInto(FRzSizePanel2->Pane(0), FEvalDefs);
      if (shared::Modules().ValuationModule && FEvalDefs->RichText->Document().TextLength() == 0) FEvalDefs->SetTextZoom(100);
      // Returns FZoom as it is when called, not as it was when the window was created.
      FEvalDefs->MainZoom = [this] { return FZoom; };
      FEvalDefs->KeySource = [place] {
        const auto [book, view] = place(shared::ckValuation);
        return book && view ? ValuationDefinitionKey(*book, view->Sheet(), view->Row(), shared::LanguageIndex()) : QString();
      };
      FEvalDefs->RestorePane = [this] {
        if (FRzSizePanel2->HotSpotClosed()) FRzSizePanel2->RestoreHotSpot();
      };
      connect(FEvalDefs, &TSidePaneWindow::Closed, this, [this] { UpdateSidePanels(); });
    }
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("CreateDefinitionWindow: %1").arg(QString::fromUtf8(e.what())));
  }
}

// Panel 1 is moved into the history window when the IAS/IFRS view is first used. Taking it back
// hidden into the main window means that destroying that history window does not destroy the panel
// with it, because Qt deletes a widget's children along with it.
void TZelvaneHistPrev::KeepSidePanel(QWidget* window) {
  if (!window || !FRzSizePanel1 || !window->isAncestorOf(FRzSizePanel1)) return;
  FRzSizePanel1->hide();
  FRzSizePanel1->setParent(this);
}

void TZelvaneHistPrev::ShowQevNotInstalled(QWidget* page) {
  // The label's object name marks a page that already has the notice, so a second call adds
  // nothing. The page must have a layout.
  if (!page || page->findChild<QLabel*>(QStringLiteral("lbQevAbsent"))) return;
  auto* label = new QLabel(shared::LanguageText(8576, "Le module de statistiques sectorielles QEV n'est pas installé."), page);
  label->setObjectName(QStringLiteral("lbQevAbsent"));
  label->setAlignment(Qt::AlignCenter);
  page->layout()->addWidget(label);
  DebugTrace(QStringLiteral("tsQev: the sector-statistics module is not installed"));
}

bool TZelvaneHistPrev::IasIfrsView() const {
  // The view is the check mark of the IASIFRS1 command; it reads as off when that command does not
  // exist.
  const QAction* item = Command(QStringLiteral("IASIFRS1"));
  return item && item->isChecked();
}

// ------------------------------------------------------------------------------------------------
// Page changes

bool TZelvaneHistPrev::PageControl1Changing() {
  // While the program closes, every change is allowed without taking the lock or recording
  // anything.
  if (ShellFlags().Closing) return true;
  FRememberedPage = FPageControl1->currentIndex();
  // The lock taken here is released by PageControl1Change, through FChangingLock, once the change
  // has happened. It is released here instead when the change is refused or an error occurs.
  LockWindowUpdateNested(this);
  FChangingLock = true;
  bool allow = true;
  try {
    auto* panel = dynamic_cast<IInfoPanel*>(FfrmInfos1.data());
    const QAction* allowed = Command(QStringLiteral("mnAutoriserDesequilibre"));
    const TMDIChildForm* history = ChildForms()[shared::ckHistory];
    // Without an info panel or the command, no decision is made and the change is allowed.
    if (panel && allowed) {
      TPageChangeFacts facts;
      facts.HistoryCurrent = history && FCurrent == history;
      facts.ImbalancesAllowed = allowed->isChecked();
      facts.Imbalances = panel->ImbalanceCount();
      facts.PaneShown = panel->ImbalancesShown();
      facts.HistoryOnly = panel->ImbalancesWithHistoryOnly();
      const TPageChangeDecision decision = PageChangeDecision(facts);
      // Keep leaves the imbalances pane as it is; otherwise the decision shows it or hides it.
      if (decision.Pane != TPaneAction::Keep) panel->ShowImbalances(decision.Pane == TPaneAction::Show);
      allow = decision.Allow;
    }
  } catch (...) {
    // An error gets the same release as a refusal, then goes on to the caller.
    FPageChanged = true;
    FChangingLock = false;
    LockWindowUpdateNested(nullptr);
    throw;
  }
  // FPageChanged is set whether or not the change is allowed.
  FPageChanged = true;
  if (!allow) {
    FChangingLock = false;
    LockWindowUpdateNested(nullptr);
  }
  return allow;
}

void TZelvaneHistPrev::PageControl1Change(bool changed) {
  // The destructor runs on every exit, including the early return for an unchanged page. It
  // unlocks only when Changing took the lock.
  struct TRelease {
    bool& Lock;
    ~TRelease() {
      if (Lock) LockWindowUpdateNested(nullptr);
      Lock = false;
    }
  } release{FChangingLock};
  if (!changed) return;
  UpdateSidePanels();
  // With no current document, the info panel's definitions are hidden.
  if (!FCurrent)
    if (auto* panel = dynamic_cast<IInfoPanel*>(FfrmInfos1.data())) panel->ShowDefinitions(false);
}

void TZelvaneHistPrev::RefreshImbalances() {
  const QAction* allowed = Command(QStringLiteral("mnAutoriserDesequilibre"));
  auto* panel = dynamic_cast<IInfoPanel*>(FfrmInfos1.data());
  // Nothing is done unless imbalances are allowed by the command's mark and the history window
  // exists.
  if (!panel || !allowed || !allowed->isChecked() || !ChildForms()[shared::ckHistory]) return;
  // A recalculation only ever hides the pane: showing it belongs to the load and the page change,
  // so a pane hidden on leaving the history stays hidden while other pages recalculate.
  panel->HistoryRecalculated(true);
  if (panel->ImbalanceCount() == 0) panel->ShowImbalances(false);
}

// The pane is decided before the loaded dossier is handed to the user: appearing later, it would
// move the sheet under the mouse and take the first click on a tab.
void TZelvaneHistPrev::ShowLoadedImbalances() {
  const QAction* allowed = Command(QStringLiteral("mnAutoriserDesequilibre"));
  auto* panel = dynamic_cast<IInfoPanel*>(FfrmInfos1.data());
  if (!panel || !allowed || !allowed->isChecked() || !ChildForms()[shared::ckHistory]) return;
  // The history is marked as recalculated before the count is read, so the count reflects the
  // latest calculation.
  panel->HistoryRecalculated(true);
  const bool any = panel->ImbalanceCount() > 0;
  // Shown only when there are imbalances and the history is the current document; otherwise the
  // pane is hidden.
  panel->ShowImbalances(any && FCurrent == ChildForms()[shared::ckHistory]);
  // Pending layout requests are handled now, so the pane has its place before the method returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// ------------------------------------------------------------------------------------------------
// Side panes

void TZelvaneHistPrev::UpdateSidePanels() {
  // Nothing is laid out while the startup open is pending or before BuildSidePanes has made the
  // panels.
  if (FStartupOpenPending || !FRzSizePanel1) return;
  TSidePanelFacts facts;
  facts.IasIfrsView = IasIfrsView();
  facts.ActivePage = PageName(FPageControl1);
  facts.CommentsWanted = FCommentsWanted;
  const TSidePanelLayout l = SidePanelLayout(facts);
  FRzSizePanel1->Pane(0)->setVisible(l.Typology);
  FRzSizePanel1->Pane(1)->setVisible(l.IfrsDefs);
  FRzSizePanel2->Pane(0)->setVisible(l.EvalDefs);
  FRzSizePanel2->Pane(1)->setVisible(l.Comments);
  // A collapsed panel closes its hot spot. An open one restores it and realigns its panes.
  for (auto [panel, collapsed] : {std::pair{FRzSizePanel1.data(), l.Panel1Collapsed}, std::pair{FRzSizePanel2, l.Panel2Collapsed}}) {
    if (collapsed) {
      panel->CloseHotSpot();
    } else {
      panel->RestoreHotSpot();
      panel->Realign();
    }
  }
  if (l.EvalDefs && FEvalDefs) {
    FEvalDefs->raise();
    FEvalDefs->show();
  }
  // Only panel 2's visibility is set here; panel 1's visibility is left to CheckBox1Click and
  // IASIFRS1Click.
  FRzSizePanel2->setVisible(l.Panel2Visible);
  if (l.IfrsDefs && FIFRSDefs) {
    FIFRSDefs->raise();
    FIFRSDefs->show();
  }
  if (FFrmCommentaires) FFrmCommentaires->setVisible(l.Comments);
  // The typology is shown only once IASIFRS1Click has docked it in panel 1. Until then it stays
  // hidden from BuildSidePanes.
  if (FTypologieIFRS && FTypologieIFRS->parentWidget() == FRzSizePanel1->Pane(0)) FTypologieIFRS->setVisible(l.Typology);
}

void TZelvaneHistPrev::tbCommentairesClick() {
  // Each click flips the wish. The window is created on the first click and kept afterwards.
  FCommentsWanted = !FCommentsWanted;
  if (!FFrmCommentaires) {
    FFrmCommentaires = new TFrmCommentaires(FRzSizePanel2->Pane(1));
    DockInto(FRzSizePanel2->Pane(1), FFrmCommentaires);
    connect(FFrmCommentaires, &TSidePaneWindow::Closed, this, [this] {
      // Closing the window clears the wish, so the next click opens it again rather than toggling
      // it off.
      FCommentsWanted = false;
      UpdateSidePanels();
    });
    AnalysisTools().CommentsWindowCreated(FFrmCommentaires);
  }
  UpdateSidePanels();
  if (FCommentsWanted) FFrmCommentaires->raise();
}

void TZelvaneHistPrev::CheckBox1Click() {
  const auto* box = qobject_cast<QAbstractButton*>(Control(QStringLiteral("CheckBox1")));
  // Panel 1 follows the check box; nothing happens before the panel exists.
  if (box && FRzSizePanel1) FRzSizePanel1->setVisible(box->isChecked());
}

// ------------------------------------------------------------------------------------------------
// The IAS/IFRS view of the history

void TZelvaneHistPrev::IASIFRS1Click() {
  QAction* item = Command(QStringLiteral("IASIFRS1"));
  TMDIChildForm* history = ChildForms()[shared::ckHistory];
  const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
  if (!item) return;
  // Without a history window, book or panel, the mark is taken off again, so it never claims a
  // view that was not set up.
  if (!history || !book || !FRzSizePanel1) {
    item->setChecked(false);
    DebugTrace(QStringLiteral("IASIFRS1Click: no history window"));
    return;
  }
  // The mark already holds the new state set by the click.
  const bool on = item->isChecked();
  auto* sync = qobject_cast<QAbstractButton*>(Control(QStringLiteral("btnSyncIFRS")));
  LockWindowUpdateNested(this);
  // Also when an error leaves the command: the first scroll of the lower view, the panes, the lock.
  auto finish = [&] {
    // The item's data is 0 until the view is first switched on, then 1. The scroll to the row of
    // code "24000" therefore happens only once.
    if (on && item->data().toInt() == 0) {
      const int sheetBefore = book->Sheet();
      // The row is looked up with sheet 1 made current; the previous sheet is then restored, so
      // the user's sheet stays the same.
      book->SetSheet(1);
      const int row = shared::FindCodeRow(book.get(), QStringLiteral("24000"));
      book->SetSheet(sheetBefore);
      if (row > 0) history->F2Book()->SetTopRow(row);
      item->setData(1);
    }
    // The go-to window is hidden only in the IAS/IFRS view while the history page is showing.
    AnalysisTools().SetGoToWindowVisible(!(item->isChecked() && PageName(FPageControl1) == QLatin1String("tsHistorique")));
    FRzSizePanel1->setVisible(item->isChecked());
    LockWindowUpdateNested(nullptr);
    repaint();
    if (FIFRSDefs) FIFRSDefs->SetTextZoom(100);
  };
  try {
    // The first time, Splitter2 and panel 1 are placed side by side in a new row of the history
    // window's column. This only happens when that layout is a QVBoxLayout. Once the panel is the
    // window's child, later calls skip this step.
    if (!history->isAncestorOf(FRzSizePanel1)) {
      // Beside the two views of the history window.
      auto* column = qobject_cast<QVBoxLayout*>(history->layout());
      if (column) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        column->removeWidget(history->Splitter2());
        row->addWidget(history->Splitter2(), 1);
        row->addWidget(FRzSizePanel1);
        column->addLayout(row, 1);
      }
    }
    if (on) {
      // The lower view's height is kept here and given back when the view is switched off.
      FIfrsLowerHeight = LowerViewHeight(*history);
      DockInto(FRzSizePanel1->Pane(0), FTypologieIFRS);
      if (!WriteIfrsSwitch(*book, true))
        DebugTrace(QStringLiteral("IASIFRS1Click: the history model has no row 3000 or column 72000-38000"));
      if (sync) sync->setChecked(true);
      // The lower view's fixed rows and columns follow the sync button's new mark.
      btnSyncIFRSClick();
      history->SetZoom(FZoom, false);
      // The definitions follow the zoom box's text, or FZoom when there is no box.
      if (FIFRSDefs) FIFRSDefs->ApplyZoom(FZoomBox ? FZoomBox->currentText().toInt() : FZoom);
    } else {
      if (!WriteIfrsSwitch(*book, false))
        DebugTrace(QStringLiteral("IASIFRS1Click: the history model has no row 3000 or column 72000-38000"));
      if (sync) sync->setChecked(false);
      btnSyncIFRSClick();
      history->SetZoom(FZoom, false);
      ShowZoom(FZoom); // the box showed the view's own zoom
      // The history goes back to FZoom, and the lower view to the height it had before the view
      // was switched on.
      SetLowerViewHeight(*history, FIfrsLowerHeight);
    }
    UpdateSidePanels();
    // A lower view nearly collapsed (under 10 px) after switching on is given a height computed
    // from its current height and the window's height.
    if (on && LowerViewHeight(*history) < 10) SetLowerViewHeight(*history, IfrsLowerViewHeight(LowerViewHeight(*history), history->height()));
    repaint();
    Recalculate();
  } catch (...) {
    // The lock, panels and first scroll are settled even on error, then the error is passed on.
    finish();
    throw;
  }
  finish();
}

void TZelvaneHistPrev::btnSyncIFRSClick() {
  TMDIChildForm* history = ChildForms()[shared::ckHistory];
  if (!history) return;
  const auto* sync = qobject_cast<QAbstractButton*>(Control(QStringLiteral("btnSyncIFRS")));
  // When synced, the lower view is frozen at the date row with two fixed columns from column 1 and
  // no fixed rows. Otherwise it goes back to the view settings of its kind.
  if (sync && sync->isChecked()) {
    sheet::view::TBookView* lower = history->F2Book();
    lower->SetFixedRow(FHistoryDateRow);
    lower->SetFixedCol(1);
    lower->SetFixedCols(2);
    lower->SetFixedRows(0);
  } else {
    ApplyKindView(*history);
  }
}

bool TZelvaneHistPrev::RunPaneCommand(const QString& name) {
  // Any other name returns false and is left unhandled here.
  if (name == QLatin1String("IASIFRS1")) IASIFRS1Click();
  else if (name == QLatin1String("btnSyncIFRS")) btnSyncIFRSClick();
  else if (name == QLatin1String("CheckBox1")) CheckBox1Click();
  else if (name == QLatin1String("tbCommentaires")) tbCommentairesClick();
  else return false;
  return true;
}

} // namespace zelvane::app
