// A book view's keys and mouse.
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/BookViewGrid.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <functional>

namespace zelvane::sheet::view {

// --- keys

// Moves Delta visible lines from Pos within Min..Max; hidden and zero-size lines are stepped over.
static int Step(int pos, int delta, int min, int max, const std::function<bool(int)>& hidden) {
  const int dir = delta > 0 ? 1 : -1;
  for (int left = std::abs(delta); left > 0; --left) {
    int next = pos + dir;
    while (next >= min && next <= max && hidden(next)) next += dir;
    if (next < min || next > max) break;
    pos = next;
  }
  return pos;
}

int TBookView::StepRow(int row, int delta) const {
  const TSheetLayout* layout = FGeometry.Layout;
  return Step(row, delta, FMinRow, FMaxRow, [layout](int r) { return layout && (layout->RowHidden(r) || layout->RowHeight(r) <= 0); });
}

int TBookView::StepCol(int col, int delta) const {
  const TSheetLayout* layout = FGeometry.Layout;
  return Step(col, delta, FMinCol, FMaxCol, [layout](int c) { return layout && (layout->ColHidden(c) || layout->ColWidth(c) <= 0); });
}

void TBookView::MoveActive(int dRow, int dCol, bool extend) {
  UpdateGeometry();
  TSheetState& s = State();
  if (extend) {
    // The far corner moves; the active cell stays at the anchor.
    const TArea cur = s.Selection.front();
    int endRow = cur.Row1 == s.AnchorRow ? cur.Row2 : cur.Row1;
    int endCol = cur.Col1 == s.AnchorCol ? cur.Col2 : cur.Col1;
    endRow = StepRow(endRow, dRow);
    endCol = StepCol(endCol, dCol);
    TArea a{s.AnchorRow, s.AnchorCol, endRow, endCol};
    a.Normalise();
    s.Selection = {a};
    const int saveRow = s.Row, saveCol = s.Col;
    s.Row = endRow;
    s.Col = endCol;
    ShowActiveCell();
    s.Row = saveRow;
    s.Col = saveCol;
    SelectionMoved(false);
    return;
  }
  const int row = StepRow(s.Row, dRow), col = StepCol(s.Col, dCol);
  s.Row = s.AnchorRow = row;
  s.Col = s.AnchorCol = col;
  s.Selection = {TArea{row, col, row, col}};
  SelectionMoved();
}

void TBookView::HandleKey(QKeyEvent* event) {
  if (!FBook) return;
  if (FEditing) {
    // Keys sent to the cells while an edit is open belong to the editor (once: it never hands
    // one back, see eventFilter).
    if (FForwardingKey) return;
    const QScopedValueRollback<bool> forwarding(FForwardingKey, true);
    QApplication::sendEvent(FEditInBar ? static_cast<QWidget*>(FEditBar) : FEditor, event);
    return;
  }
  int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (Events.KeyDown) {
    SyncBook(); // the owner acts on the book's selection: this view's
    Events.KeyDown(key, mods);
    if (key == 0) return;
  }
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  UpdateGeometry();
  const int page = std::max(1, FGeometry.BottomRow() - FGeometry.TopRow);
  switch (key) {
  case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    if (!FAllowArrows) return;
    MoveActive(key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0, key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0, shift);
    return;
  case Qt::Key_Return: case Qt::Key_Enter:
    if (FEnterMovesDown) MoveActive(shift ? -1 : 1, 0, false);
    return;
  case Qt::Key_Tab: MoveActive(0, 1, false); return;
  case Qt::Key_Backtab: MoveActive(0, -1, false); return;
  case Qt::Key_PageDown: {
    const int top = State().TopRow;
    MoveActive(page, 0, shift);
    SetTopRow(StepRow(top, page));
    return;
  }
  case Qt::Key_PageUp: {
    const int top = State().TopRow;
    MoveActive(-page, 0, shift);
    SetTopRow(StepRow(top, -page));
    return;
  }
  case Qt::Key_Home:
    if (ctrl) SetActiveCell(StepRow(FGeometry.FirstScrollRow() - 1, 1) , StepCol(FGeometry.FirstScrollCol() - 1, 1));
    else SetActiveCell(State().Row, std::max(FMinCol, FFixedCols > 0 ? FFixedCol : FMinCol));
    return;
  case Qt::Key_End:
    if (ctrl) SetActiveCell(std::clamp(FBook->SheetObject(FSheet).LastRow(), FMinRow, FMaxRow),
                            std::clamp(FBook->SheetObject(FSheet).LastCol(), FMinCol, FMaxCol));
    return;
  case Qt::Key_F2: StartEdit(); return;
  case Qt::Key_Delete: EditClear(clContents); return;
  case Qt::Key_Backspace: {
    const QString none;
    StartEdit(&none);
    return;
  }
  case Qt::Key_Escape: FBook->CancelCopy(); return;
  default: break;
  }
  if (ctrl && key == Qt::Key_C) { EditCopy(); return; }
  if (ctrl && key == Qt::Key_X) { EditCut(); return; }
  if (ctrl && key == Qt::Key_V) { EditPaste(); return; }
  // A printable character starts an entry with it; a key the owner replaced brings no text.
  const QString text = key == event->key() ? event->text() : QString();
  if (!ctrl && !text.isEmpty() && text[0].isPrint()) StartEdit(&text);
}

bool TBookView::HandleEditorKey(QKeyEvent* event) {
  int key = event->key();
  if (Events.KeyDown) {
    Events.KeyDown(key, event->modifiers());
    if (key == 0) return true;
  }
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (key) {
  case Qt::Key_Return: case Qt::Key_Enter:
    if (EndEdit() && (FEnterMovesDown || FEntryMovesDown)) MoveActive(shift ? -1 : 1, 0, false);
    return true;
  case Qt::Key_Tab:
    if (EndEdit()) MoveActive(0, 1, false);
    return true;
  case Qt::Key_Backtab:
    if (EndEdit()) MoveActive(0, -1, false);
    return true;
  case Qt::Key_Escape:
    CancelEdit();
    return true;
  case Qt::Key_F2:
    FCaretMode = !FCaretMode;
    return true;
  case Qt::Key_Up: case Qt::Key_Down:
  case Qt::Key_Left: case Qt::Key_Right:
    // Arrows end the entry and move, unless the owner keeps them for the editor or the caret mode
    // is on.
    if (!FAllowArrows || CaretMode()) return false;
    if (EndEdit()) MoveActive(key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0, key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0, false);
    return true;
  default:
    return key != event->key(); // a replaced key is not typed
  }
}

bool TBookView::eventFilter(QObject* watched, QEvent* event) {
  // A click in the cell editor places the caret: the arrows then move it.
  if (watched == FEditor && FEditing && event->type() == QEvent::MouseButtonPress) FCaretMode = true;
  if ((watched == FEditor || watched == FEditBar) && event->type() == QEvent::KeyPress) {
    if (watched == FEditBar && !FEditing) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Escape) { UpdateEditBar(); FGrid->setFocus(); return true; }
      return false;
    }
    if (HandleEditorKey(static_cast<QKeyEvent*>(event))) return true;
    if (watched != FEditor) return false;
    // The cell editor is a child of the cells: a key it leaves unused (Shift, Ctrl, AltGr …) would
    // go up to them and be sent back to it, round and round. It ends at the editor.
    static_cast<QObject*>(FEditor)->event(event);
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// --- mouse

void TBookView::MousePress(QMouseEvent* event) {
  if (Events.MouseDown) Events.MouseDown(event->button());
  if (!FBook) return;
  FGrid->setFocus();
  if (FEditing && !EndEdit()) return;
  UpdateGeometry();
  const QPoint pos = event->position().toPoint();
  int id = 0;
  if (event->button() == Qt::LeftButton && ObjectAt(pos, id)) {
    ObjectClicked(id);
    return;
  }
  LeaveObject();
  const THit hit = FGeometry.HitTest(pos);
  if (hit.Row < 0) return;
  TSheetState& s = State();
  if (hit.Row == 0 && hit.Col == 0) {
    s.Selection = {TArea{FMinRow, FMinCol, FMaxRow, FMaxCol}};
    s.Row = s.AnchorRow = FMinRow;
    s.Col = s.AnchorCol = FMinCol;
  } else if (hit.Row == 0) {
    s.Selection = {TArea{FMinRow, hit.Col, FMaxRow, hit.Col}};
    s.Row = s.AnchorRow = std::max(FMinRow, FGeometry.FirstScrollRow() == FMinRow ? FMinRow : FMinRow);
    s.Col = s.AnchorCol = hit.Col;
  } else if (hit.Col == 0) {
    s.Selection = {TArea{hit.Row, FMinCol, hit.Row, FMaxCol}};
    s.Row = s.AnchorRow = hit.Row;
    s.Col = s.AnchorCol = FMinCol;
  } else if (event->modifiers() & Qt::ShiftModifier) {
    TArea a{s.AnchorRow, s.AnchorCol, hit.Row, hit.Col};
    a.Normalise();
    s.Selection = {a};
  } else {
    s.Row = s.AnchorRow = hit.Row;
    s.Col = s.AnchorCol = hit.Col;
    s.Selection = {TArea{hit.Row, hit.Col, hit.Row, hit.Col}};
    FDragging = true;
  }
  SelectionMoved(false);
  // The owner hears of the click once the selection is made, and may change it.
  if (Events.Click) Events.Click(hit.Row, hit.Col);
}

void TBookView::MouseMove(QMouseEvent* event) {
  if (!FDragging || !FBook) return;
  UpdateGeometry();
  const THit hit = FGeometry.HitTest(event->position().toPoint());
  if (hit.Row <= 0 || hit.Col <= 0) return;
  TSheetState& s = State();
  TArea a{s.AnchorRow, s.AnchorCol, hit.Row, hit.Col};
  a.Normalise();
  if (s.Selection.size() == 1 && s.Selection.front() == a) return;
  s.Selection = {a};
  SelectionMoved(false);
}

void TBookView::MouseDouble(QMouseEvent* event) {
  if (!FBook) return;
  UpdateGeometry();
  const THit hit = FGeometry.HitTest(event->position().toPoint());
  if (hit.Row <= 0 || hit.Col <= 0) return;
  int id = 0;
  if (ObjectAt(event->position().toPoint(), id)) return;
  if (Events.DblClick && Events.DblClick(hit.Row, hit.Col)) return;
  StartEdit();
}

void TBookView::Wheel(QWheelEvent* event) {
  if (!FBook) return;
  const int steps = event->angleDelta().y() / 40; // three rows a notch
  if (steps != 0) SetTopRow(StepRow(State().TopRow, -steps));
  event->accept();
}

} // namespace zelvane::sheet::view
