/*
 * A child widget of a book view that shows its cells and passes the keys, mouse, wheel, resize and
 * drag-and-drop events it receives to that view. The view holds the state and does the work, and
 * the pane keeps only a pointer to it. Gaining or losing focus repaints the pane, and losing focus
 * also leaves the current object, except when a popup takes the focus.
 */
#pragma once
// The pane of a book view that shows its cells, headings and selection.
#include "platform/sheet/view/BookView.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace zelvane::sheet::view {

// The cells, headings and selection of a view.
class TGridPane : public QWidget {
public:
  // The view is both the Qt parent and the target of every forwarded event, so Qt deletes the pane
  // along with its view.
  explicit TGridPane(TBookView* view) : QWidget(view), FView(view) {
    // StrongFocus lets both clicks and Tab give the pane keyboard focus, so that HandleKey
    // receives the keys.
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before paintEvent, so painting must cover the whole pane.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMoveEvent arrives only while a button is held, which is when
    // MouseMove's drag selection needs it.
    setMouseTracking(false);
    setAcceptDrops(true);
  }

protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override { FView->HandleKey(e); }
  void mousePressEvent(QMouseEvent* e) override { FView->MousePress(e); }
  void mouseMoveEvent(QMouseEvent* e) override { FView->MouseMove(e); }
  // Releasing any button ends a drag selection, and MouseMove ignores moves until a press on a
  // cell sets the flag again.
  void mouseReleaseEvent(QMouseEvent*) override { FView->FDragging = false; }
  void mouseDoubleClickEvent(QMouseEvent* e) override { FView->MouseDouble(e); }
  void wheelEvent(QWheelEvent* e) override { FView->Wheel(e); }
  void resizeEvent(QResizeEvent*) override { FView->Relayout(); }
  void focusInEvent(QFocusEvent*) override {
    update();
    if (FView->Events.Enter) FView->Events.Enter();
  }
  void focusOutEvent(QFocusEvent* e) override {
    update();
    // A popup such as a menu takes the focus for a moment only, so the current object is kept.
    if (e->reason() != Qt::PopupFocusReason) FView->LeaveObject();
  }
  void dragEnterEvent(QDragEnterEvent* e) override { DragMove(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { DragMove(e); }
  void dropEvent(QDropEvent* e) override {
    // The drop position is mapped from the pane into the view's coordinates, as in DragMove,
    // before the view decides.
    if (FView->Drop(e->source(), mapTo(FView, e->position().toPoint()))) e->acceptProposedAction();
    else e->ignore();
  }
  bool focusNextPrevChild(bool) override { return false; } // Tab moves the active cell

private:
  void DragMove(QDropEvent* e) {
    if (FView->AcceptsDrop(e->source(), mapTo(FView, e->position().toPoint()))) e->acceptProposedAction();
    else e->ignore();
  }
  void PaintHeadings(QPainter& p, const TViewGeometry& g);
  void PaintSelection(QPainter& p, const TViewGeometry& g);
  TBookView* FView;
};

} // namespace zelvane::sheet::view
