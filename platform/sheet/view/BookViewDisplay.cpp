// A book view's position and selection, its fixed panes and its display options.
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/BookViewGrid.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/text/FormatSettings.h"

#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvane::sheet::view {

// --- position

void TBookView::SetTopLeft(int top, int left) {
  TSheetState& s = State();
  // The geometry is brought up to date first because the clamp bounds below are read from it.
  UpdateGeometry();
  // The upper bound is raised to at least the first scrolling row so std::clamp never gets a low
  // bound above its high one; with FirstScrollRow 4 and FMaxRow 2, any requested top becomes 4.
  top = std::clamp(top, FGeometry.FirstScrollRow(), std::max(FGeometry.FirstScrollRow(), FMaxRow));
  left = std::clamp(left, FGeometry.FirstScrollCol(), std::max(FGeometry.FirstScrollCol(), FMaxCol));
  // Hidden rows and columns are never at the top or left.
  if (FGeometry.Layout) {
    while (top < FMaxRow && FGeometry.Layout->RowHidden(top)) ++top;
    while (left < FMaxCol && FGeometry.Layout->ColHidden(left)) ++left;
  }
  // This is tested after the clamp and the hidden-line skip, so a request that resolves to the
  // current corner triggers no relayout and fires no events.
  if (top == s.TopRow && left == s.LeftCol) return;
  s.TopRow = top;
  s.LeftCol = left;
  Relayout();
  if (Events.TopLeftChanged) Events.TopLeftChanged();
  // This goes through WindowInfoChanged, which passes it on only when the book asks for every
  // change and has events enabled.
  WindowInfoChanged(wiScroll);
}

void TBookView::SetTopRow(int row) { SetTopLeft(row, State().LeftCol); }
void TBookView::SetLeftCol(int col) { SetTopLeft(State().TopRow, col); }

// The view scrolls only as far as needed to bring the active cell into view, and SetTopLeft then
// clamps the result and skips hidden lines.
void TBookView::ShowActiveCell() {
  if (!FBook) return;
  UpdateGeometry();
  const TSheetState& s = State();
  int top = s.TopRow, left = s.LeftCol;
  // A row in the frozen rows above FirstScrollRow is always in view, so the top is left alone.
  if (s.Row >= FGeometry.FirstScrollRow()) {
    // For example, with the top at 10 and the active row 5, the top becomes 5; a row below
    // BottomRow lets TopRowFor pick the top.
    if (s.Row < top) top = s.Row;
    else if (s.Row > FGeometry.BottomRow()) top = FGeometry.TopRowFor(s.Row);
  }
  if (s.Col >= FGeometry.FirstScrollCol()) {
    if (s.Col < left) left = s.Col;
    else if (s.Col > FGeometry.RightCol()) left = FGeometry.LeftColFor(s.Col);
  }
  SetTopLeft(top, left);
}

void TBookView::SelectionMoved(bool showCell) {
  // Scrolling runs first, so the edit bar and the repaint see the final position.
  if (showCell) ShowActiveCell();
  UpdateEditBar();
  FGrid->update();
  if (Events.SelChange) Events.SelChange();
}

void TBookView::SetActiveCell(int row, int col) {
  if (!FBook) return;
  // A single cell outside the sheet throws rather than being clamped; the whole selection then
  // collapses to that cell, with the anchor on it.
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
    throw ESheetError(QStringLiteral("Row %1, column %2 is outside the sheet").arg(row).arg(col));
  TSheetState& s = State();
  s.Row = s.AnchorRow = row;
  s.Col = s.AnchorCol = col;
  s.Selection = {TArea{row, col, row, col}};
  SelectionMoved();
}

void TBookView::SetSelection(int row1, int col1, int row2, int col2) {
  if (!FBook) return;
  TArea a{row1, col1, row2, col2};
  // Corner order does not matter: (5,3,2,1) becomes rows 2 to 5 and columns 1 to 3, and the active
  // cell and anchor go to its top-left corner, row 2, column 1.
  a.Normalise();
  if (a.Row1 < 1 || a.Row2 > kMaxRows || a.Col1 < 1 || a.Col2 > kMaxCols)
    throw ESheetError(QStringLiteral("The range is outside the sheet"));
  TSheetState& s = State();
  s.Selection = {a};
  s.Row = s.AnchorRow = a.Row1;
  s.Col = s.AnchorCol = a.Col1;
  SelectionMoved();
}

void TBookView::SetSelection(const QString& selection) {
  if (!FBook) return;
  // The book reads references and names; its own position is left as it was.
  const bool events = FBook->EventsEnabled();
  const int sheet = FBook->Sheet();
  FBook->SetEventsEnabled(false);
  std::vector<TArea> areas;
  int target = 0, row = 1, col = 1;
  try {
    FBook->SetSheet(FSheet);
    FBook->SetSelection(selection);
    target = FBook->Sheet();
    for (int i = 0; i < FBook->SelectionCount(); ++i) areas.push_back(FBook->SelectionArea(i));
    row = FBook->Row();
    col = FBook->Col();
  } catch (...) {
    FBook->SetSheet(sheet);
    FBook->SetEventsEnabled(events);
    throw;
  }
  FBook->SetSheet(sheet);
  FBook->SetEventsEnabled(events);
  // A reference that names another sheet moves the book; the view then follows it, and State() is
  // read only afterwards, so the areas land in that sheet's state.
  if (target != FSheet) SetSheet(target);
  TSheetState& s = State();
  s.Selection = areas;
  s.Row = s.AnchorRow = row;
  s.Col = s.AnchorCol = col;
  SelectionMoved();
}

QString TBookView::Selection() const {
  QStringList parts;
  for (const TArea& a : State().Selection) parts << AreaName(a);
  // The area names are joined with the list separator from the format settings, for example
  // "A1:B2" and "D4" with ';' give "A1:B2;D4".
  return parts.join(QString(text::FormatSettings().ListSeparator));
}

// Each bound is clamped to the sheet on its own; the bounds are not compared with each other here.
void TBookView::SetMinRow(int row) { FMinRow = std::clamp(row, 1, kMaxRows); Relayout(); }
void TBookView::SetMaxRow(int row) { FMaxRow = std::clamp(row, 1, kMaxRows); Relayout(); }
void TBookView::SetMinCol(int col) { FMinCol = std::clamp(col, 1, kMaxCols); Relayout(); }
void TBookView::SetMaxCol(int col) { FMaxCol = std::clamp(col, 1, kMaxCols); Relayout(); }
// Frozen panes belong to the sheet shown: a view that goes through its sheets and comes back finds
// them as it left them.
void TBookView::KeepFixedPanes() {
  TSheetState& s = State();
  // FixedSet makes LoadFixedPanes prefer these values over the frozen counts in the sheet's
  // format.
  s.FixedSet = true;
  s.FixedRow = FFixedRow;
  s.FixedRows = FFixedRows;
  s.FixedCol = FFixedCol;
  s.FixedCols = FFixedCols;
  Relayout();
}

void TBookView::LoadFixedPanes() {
  const TSheetState& s = State();
  if (s.FixedSet) {
    FFixedRow = s.FixedRow;
    FFixedRows = s.FixedRows;
    FFixedCol = s.FixedCol;
    FFixedCols = s.FixedCols;
    return;
  }
  // Without saved panes, the frozen counts come from the sheet's format extras, or 0 when there is
  // no book or no extras; the start row and column reset to 1.
  const TSheetExtras* extras = FBook ? FBook->Format().FindSheet(FBook->SheetObject(FSheet)) : nullptr;
  FFixedRows = extras ? extras->Layout.FrozenRows() : 0;
  FFixedCols = extras ? extras->Layout.FrozenCols() : 0;
  FFixedRow = FFixedCol = 1;
}

void TBookView::SetFixedRow(int row) { FFixedRow = std::clamp(row, 1, kMaxRows); KeepFixedPanes(); }
// Counts may be 0 for no frozen lines, while start positions are at least 1.
void TBookView::SetFixedRows(int rows) { FFixedRows = std::clamp(rows, 0, kMaxRows); KeepFixedPanes(); }
void TBookView::SetFixedCol(int col) { FFixedCol = std::clamp(col, 1, kMaxCols); KeepFixedPanes(); }
void TBookView::SetFixedCols(int cols) { FFixedCols = std::clamp(cols, 0, kMaxCols); KeepFixedPanes(); }

// --- display

void TBookView::SetViewScale(int percent) {
  // For example, 500 becomes 400 and 5 becomes 10; an unchanged scale returns before any relayout.
  percent = std::clamp(percent, 10, 400);
  if (percent == State().Scale) return;
  State().Scale = percent;
  Relayout();
  WindowInfoChanged(wiZoom);
}

void TBookView::WindowInfoChanged(TWindowInfoChange what) {
  if (FBook && FBook->WantAllWindowInfoChanges() && FBook->EventsEnabled() && Events.WindowInfoChanged)
    Events.WindowInfoChanged(what);
}

bool TBookView::AcceptsDrop(QObject* source, QPoint point) {
  if (!FBook) return false;
  // By default only a QTreeView source is accepted; the DragOver handler is given this flag along
  // with the cell under the point.
  bool accept = qobject_cast<QTreeView*>(source) != nullptr;
  if (Events.DragOver) {
    const THit hit = HitTest(point);
    // Negative hit coordinates are passed on as 0.
    Events.DragOver(source, std::max(0, hit.Row), std::max(0, hit.Col), accept);
  }
  return accept;
}

bool TBookView::Drop(QObject* source, QPoint point) {
  // A drop repeats the acceptance test, so DragOver fires again before DragDrop.
  if (!AcceptsDrop(source, point)) return false;
  const THit hit = HitTest(point);
  if (Events.DragDrop) Events.DragDrop(source, std::max(0, hit.Row), std::max(0, hit.Col));
  return true;
}

void TBookView::LeaveObject() {
  const int id = FBook ? FBook->ObjFocused() : 0;
  // An id of 0 means no object has focus.
  if (id == 0) return;
  // The name is read before focus is cleared, so the handler still gets it.
  const QString name = FBook->ObjName(id);
  FBook->ObjClearFocus();
  if (Events.ObjLostFocus) Events.ObjLostFocus(id, name);
}
// Options that change only what is drawn repaint the grid, while those that change the size of
// areas (headings, scroll bars) relayout.
void TBookView::SetShowSelections(int mode) { FShowSelections = std::clamp(mode, 0, 2); FGrid->update(); }
void TBookView::SetShowTabs(int where) { FShowTabs = std::clamp(where, 0, 2); UpdateTabs(); }
void TBookView::SetShowRowHeading(bool on) { FShowRowHeading = on; Relayout(); }
void TBookView::SetShowColHeading(bool on) { FShowColHeading = on; Relayout(); }
void TBookView::SetShowGridLines(bool on) { FShowGridLines = on; FGrid->update(); }

void TBookView::SetCompactShares(bool on) {
  if (on == FCompactShares) return;
  FCompactShares = on;
  FGrid->update();
}

QString TBookView::ShownText(int row, int col) const {
  if (!FBook) return QString();
  // Only numeric cells get the compact form; std::abs lets a type code of either sign match
  // ctNumber.
  if (FCompactShares && std::abs(FBook->Type(FSheet, row, col)) == ctNumber) {
    const TCellFormat& format = FBook->Format().Styles.Format(CurrentSheetObject()->Style(row, col));
    // An empty compact text falls back to the book's ordinary text for the cell.
    if (QString shortForm = CompactShareText(format, FBook->Number(FSheet, row, col)); !shortForm.isEmpty()) return shortForm;
  }
  return FBook->Text(FSheet, row, col);
}
void TBookView::SetShowHScrollBar(int mode) { FShowHScrollBar = std::clamp(mode, 0, 2); Relayout(); }
void TBookView::SetShowVScrollBar(int mode) { FShowVScrollBar = std::clamp(mode, 0, 2); Relayout(); }
void TBookView::SetShowEditBar(bool on) { FShowEditBar = on; UpdateEditBar(); }
void TBookView::SetShowEditBarCellRef(bool on) { FShowEditBarCellRef = on; UpdateEditBar(); }
void TBookView::SetExtraColor(const QColor& color) { FExtraColor = color; FGrid->update(); }
void TBookView::SetBackColor(const QColor& color) {
  FBackColor = color;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, color);
  setPalette(pal);
  // Auto-fill makes the widget paint the Window colour set above.
  setAutoFillBackground(true);
}

bool TBookView::PrintNoColor() const {
  if (!FBook) return false;
  const TSheetExtras* extras = FBook->Format().FindSheet(FBook->SheetObject(FSheet));
  // A sheet with no format extras reads as printing in colour.
  return extras && extras->Print.BlackAndWhite;
}

void TBookView::SetPrintNoColor(bool on) {
  if (!FBook) return;
  // Unlike the getter, this writes through Format().Sheet(...) into the entry it returns.
  FBook->Format().Sheet(FBook->SheetObject(FSheet)).Print.BlackAndWhite = on;
}

} // namespace zelvane::sheet::view
