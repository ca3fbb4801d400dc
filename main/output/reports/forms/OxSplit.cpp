/*
 * Lays out the mosaic's panes, each holding one docked window, in nested splitters built from the
 * split tree for the orientation and the number of shown panes. TOxSplit keeps every pane in
 * splitter order. Realign rebuilds the splitter tree from the shown panes and resets the
 * proportions; Rotate reorders the shown panes and changes the orientation before calling it. A
 * pane reports clicks and focus through Activated. It emits RemoveRequested through a posted
 * WM_MOSAIC_PANE message when its content is destroyed. ToxPanel keeps several graphs side by side
 * in one pane and goes once its last graph is gone.
 */
#include "main/output/reports/forms/OxSplit.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/ZelvaneForm.h"
#include "platform/sheet/view/BookView.h"
#include "shared/WindowMessages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

using app::TWindowMessageEvent;

namespace {
// Posted, not sent, so the removal runs only after the event in progress, often a destruction, has
// finished.
void PostRemove(QObject* target) { QApplication::postEvent(target, new TWindowMessageEvent(shared::WM_MOSAIC_PANE, 0, 0)); }
} // namespace

// ------------------------------------------------------------------------------------------------
// ToxPane

ToxPane::ToxPane(TOxSplit* split) : QFrame(split), FSplit(split) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::ClickFocus);
  setFrameShape(QFrame::StyledPanel);
  setMinimumSize(40, 30);
}

// The destroyed hook is cut first, so that deleting the child content during the pane's own
// teardown does not post a removal to a pane that is already going.
ToxPane::~ToxPane() { disconnect(FContentGone); }

app::TMDIChildForm* ToxPane::Document() const { return HoldsTable ? qobject_cast<app::TMDIChildForm*>(FContent.data()) : nullptr; }

bool ToxPane::IsCurrent() const { return FSplit && FSplit->CurrentPane() == this; }

void ToxPane::DockInPane(QWidget* form) {
  // The old content is unhooked before it is deleted, so its destroyed signal does not ask for
  // this pane's removal; docking the same form again deletes nothing.
  if (FContent && FContent != form) {
    disconnect(FContentGone);
    delete FContent.data();
  }
  FContent = form;
  form->setParent(this);
  // Made a plain child widget, so a form that was a top-level window now draws inside the pane.
  form->setWindowFlags(Qt::Widget);
  // A content that goes by itself (a graph closed in the pane) takes the pane with it.
  FContentGone = connect(form, &QObject::destroyed, this, [this] { PostRemove(this); });
  PlaceContent();
  form->show();
}

QWidget* ToxPane::TakeContent() {
  disconnect(FContentGone);
  QWidget* content = FContent;
  FContent = nullptr;
  return content;
}

void ToxPane::PlaceContent() {
  // Clamped at 1, so a pane narrower than 8 or lower than 6 never gets a negative size: a width of
  // 6 gives 1, not -2.
  if (FContent) FContent->setGeometry(4, 3, std::max(width() - 8, 1), std::max(height() - 6, 1));
}

void ToxPane::FitContent() {
  // Only a visible table fits its columns; a graph or a panel has no Document and is skipped.
  if (app::TMDIChildForm* document = Document(); document && document->isVisible()) document->FitColumns();
}

bool ToxPane::event(QEvent* e) {
  if (e->type() == TWindowMessageEvent::EventType()) {
    auto& m = static_cast<TWindowMessageEvent&>(*e);
    if (m.Message == shared::WM_MOSAIC_PANE) {
      emit RemoveRequested(this);
      return true;
    }
    // A display-mode change is passed on to the content; an empty pane asks to be removed instead.
    if (m.Message == shared::WM_DISPLAY_MODE_CHANGED) {
      if (FContent) {
        TWindowMessageEvent pass(m.Message, m.WParam, m.LParam);
        QApplication::sendEvent(FContent, &pass);
      } else {
        emit RemoveRequested(this);
      }
      return true;
    }
  }
  if (e->type() == QEvent::FocusIn) {
    emit Activated(this);
    update();
    if (FContent && FContent->isVisible()) {
      if (app::TMDIChildForm* document = Document()) {
        document->F1Book()->setFocus();
        // The column fit is queued so that it runs after the focus change has been handled.
        QMetaObject::invokeMethod(this, [this] { FitContent(); }, Qt::QueuedConnection);
      } else {
        FContent->setFocus();
      }
    }
    // FocusIn is consumed here and never reaches QFrame.
    return true;
  }
  if (e->type() == QEvent::FocusOut) update();
  return QFrame::event(e);
}

void ToxPane::mousePressEvent(QMouseEvent* e) {
  QFrame::mousePressEvent(e);
  // The focus is taken only in the active window, but Activated is emitted either way.
  if (window() && window()->isActiveWindow()) setFocus();
  emit Activated(this);
  update();
}

void ToxPane::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (!IsCurrent()) return;
  // The blue frame shows which pane the menu fills.
  QPainter painter(this);
  painter.setPen(QPen(Qt::blue, 6));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect());
}

void ToxPane::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  PlaceContent();
  FitContent();
}

void ToxPane::contextMenuEvent(QContextMenuEvent* e) {
  emit Activated(this);
  update();
  // Activated is emitted before the shared pane menu opens at the click.
  if (FSplit && FSplit->PaneMenu()) FSplit->PaneMenu()->popup(e->globalPos());
}

// ------------------------------------------------------------------------------------------------
// ToxPanel

ToxPanel::ToxPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ToxPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSplitter->setChildrenCollapsible(false);
  FSplitter->setHandleWidth(4);
  layout->addWidget(FSplitter);
}

void ToxPanel::AddGraph(QWidget* graph) {
  graph->setWindowFlags(Qt::Widget);
  graph->setMinimumWidth(1);
  FSplitter->addWidget(graph);
  // When destroyed fires, the splitter still counts the dying graph, so the emptiness check is
  // queued until it has left.
  connect(graph, &QObject::destroyed, this, [this] { QMetaObject::invokeMethod(this, [this] { GraphGone(); }, Qt::QueuedConnection); });
  graph->show();
}

int ToxPanel::GraphCount() const { return FSplitter->count(); }

void ToxPanel::Rearrange() {
  // Each graph gets a third of the contents width less 6, at least 1, whatever the graph count:
  // 906 pixels gives 296 each.
  const int width = std::max(contentsRect().width() / 3 - 6, 1);
  QList<int> sizes;
  for (int i = 0; i < FSplitter->count(); ++i) sizes << width;
  FSplitter->setSizes(sizes);
}

void ToxPanel::GraphGone() {
  // Only an empty panel goes. It posts the removal message to its parent and deletes itself later.
  if (FSplitter->count() > 0) return;
  if (parentWidget()) PostRemove(parentWidget());
  deleteLater();
}

// ------------------------------------------------------------------------------------------------
// TOxSplit

TOxSplit::TOxSplit(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("oxSplit1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

QList<ToxPane*> TOxSplit::VisiblePanes() const {
  QList<ToxPane*> shown;
  for (ToxPane* p : FPanes)
    if (p->Shown()) shown << p;
  return shown;
}

ToxPane* TOxSplit::AddPane(const QString& name) {
  auto* pane = new ToxPane(this);
  pane->setObjectName(name);
  pane->setToolTip(QString());
  // New panes start hidden; Realign shows those marked shown.
  pane->hide();
  FPanes << pane;
  return pane;
}

void TOxSplit::RemovePane(ToxPane* pane) {
  // A pane not in the list, or already removed, is ignored.
  if (!FPanes.removeOne(pane)) return;
  if (FCurrent == pane) FCurrent = nullptr;
  pane->hide();
  // Pulled out of the splitter tree so that Realign's delete of the old tree leaves the deferred
  // delete as this pane's only one.
  pane->setParent(this);
  pane->deleteLater();
  Realign();
}

void TOxSplit::SetCurrentPane(ToxPane* pane) {
  ToxPane* old = FCurrent;
  FCurrent = pane;
  // Both panes repaint so the blue frame moves from the old pane to the new one.
  if (old && old != pane) old->update();
  if (pane) pane->update();
}

QWidget* TOxSplit::Build(const TSplitNode& node, const QList<ToxPane*>& shown) {
  // A leaf picks a shown pane by index; an index out of range yields null, which the caller skips.
  if (node.Pane >= 0) return shown.value(node.Pane);
  auto* splitter = new QSplitter(node.SideBySide ? Qt::Horizontal : Qt::Vertical);
  splitter->setHandleWidth(10);
  splitter->setChildrenCollapsible(false);
  for (const TSplitNode& part : node.Parts)
    if (QWidget* w = Build(part, shown)) splitter->addWidget(w);
  return splitter;
}

void TOxSplit::Realign() {
  const QList<ToxPane*> shown = VisiblePanes();
  for (ToxPane* p : FPanes) {
    // Each pane leaves the old tree before FRoot is deleted, so that delete frees only splitters,
    // never panes.
    p->setParent(this);
    p->setVisible(p->Shown());
  }
  delete FRoot;
  FRoot = nullptr;
  if (!shown.isEmpty()) {
    FRoot = Build(SplitTree(FOrientation, int(shown.size())), shown);
    layout()->addWidget(FRoot);
    FRoot->show();
  }
  // Activated first so the new splitters have real sizes when ResetSplits reads their extents.
  layout()->activate();
  ResetSplits();
  emit PanesChanged();
}

QList<QSplitter*> TOxSplit::Splitters() const {
  // Only the layout's own splitters: not those inside the windows the panes show.
  QList<QSplitter*> all;
  if (auto* root = qobject_cast<QSplitter*>(FRoot)) all << root;
  // Breadth-first: each inner splitter found is appended and later scanned itself, so outer
  // splitters come first.
  for (int i = 0; i < all.size(); ++i)
    for (int w = 0; w < all[i]->count(); ++w)
      if (auto* inner = qobject_cast<QSplitter*>(all[i]->widget(w))) all << inner;
  return all;
}

void TOxSplit::ResetSplits() {
  for (QSplitter* s : Splitters()) {
    const int n = s->count();
    QList<int> parts;
    // Two parts split by the fixed percentage of their orientation; any other count gets equal
    // shares, for example 3 parts of 33 each.
    if (n == 2) {
      const int first = s->orientation() == Qt::Horizontal ? kHorzSplitPercent : kVertSplitPercent;
      parts = {first, 100 - first};
    } else {
      for (int i = 0; i < n; ++i) parts << 100 / std::max(n, 1);
    }
    const int extent = s->orientation() == Qt::Horizontal ? s->width() : s->height();
    QList<int> sizes;
    for (int i = 0; i < n; ++i) {
      s->setStretchFactor(i, parts[i]);
      // Percentages of the extent, or of 1000 when the splitter is smaller. With parts 50/50 a
      // 1200-wide splitter gets 600 and 600, and a 600-wide one 500 and 500, which setSizes then
      // scales.
      sizes << std::max(extent, 1000) * parts[i] / 100;
    }
    s->setSizes(sizes);
  }
}

void TOxSplit::Rotate() {
  const QList<ToxPane*> shown = VisiblePanes();
  // Fewer than two shown panes have nothing to turn.
  if (shown.size() < 2) return;
  const TRotation r = RotateClockwise(FOrientation, int(shown.size()));
  QList<ToxPane*> order;
  for (int p : r.Order) order << shown[p];
  QList<ToxPane*> hidden;
  for (ToxPane* p : FPanes)
    if (!p->Shown()) hidden << p;
  // Hidden panes keep their place after the rotated shown ones.
  FPanes = order + hidden;
  FOrientation = r.Orientation;
  Realign();
}

} // namespace zelvane::reports::forms
