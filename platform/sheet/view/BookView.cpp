#include "platform/sheet/view/BookView.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/DesignerWindow.h"
#include "platform/sheet/view/QtFontMetrics.h"
#include "platform/sheet/view/ViewScrollBar.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QClipboard>
#include <QMimeData>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zelvane::sheet::view {

namespace {
std::vector<TBookView*>& AllViews() {
  static std::vector<TBookView*> views;
  return views;
}
// The refresh of a book's views, set by the first view made: a program that makes none links no
// view code through RefreshBook.
void (*gRefreshViews)(const TBook*) = nullptr;
} // namespace

// The cells, headings and selection of a view.
class TGridPane : public QWidget {
public:
  explicit TGridPane(TBookView* view) : QWidget(view), FView(view) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setAcceptDrops(true);
  }

protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override { FView->HandleKey(e); }
  void mousePressEvent(QMouseEvent* e) override { FView->MousePress(e); }
  void mouseMoveEvent(QMouseEvent* e) override { FView->MouseMove(e); }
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
    if (e->reason() != Qt::PopupFocusReason) FView->LeaveObject();
  }
  void dragEnterEvent(QDragEnterEvent* e) override { DragMove(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { DragMove(e); }
  void dropEvent(QDropEvent* e) override {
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

void TGridPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!FView->FBook) {
    p.fillRect(rect(), FView->FExtraColor);
    return;
  }
  FView->KeepSheet();
  FView->UpdateGeometry();
  const TViewGeometry& g = FView->FGeometry;
  // The headings and the cells cover the corner up to the last row and column in view; the
  // extra colour goes only beyond them.
  auto end = [](const std::vector<TLine>& frozen, const std::vector<TLine>& lines, int start) {
    const std::vector<TLine>& last = lines.empty() ? frozen : lines;
    return last.empty() ? start : last.back().Pos + last.back().Size;
  };
  const int right = end(g.FrozenCols(), g.Cols(), g.HeadingWidth);
  const int bottom = end(g.FrozenRows(), g.Rows(), g.HeadingHeight);
  p.fillRect(QRect(right, 0, width() - right, height()), FView->FExtraColor);
  p.fillRect(QRect(0, bottom, right, height() - bottom), FView->FExtraColor);
  TRenderOptions options;
  options.GridLines = FView->FShowGridLines;
  options.CompactShares = FView->FCompactShares;
  const double f = g.PixelsPerTwip();
  const std::vector<TLine>* rowSets[2] = {&g.FrozenRows(), &g.Rows()};
  const std::vector<TLine>* colSets[2] = {&g.FrozenCols(), &g.Cols()};
  for (const auto* rs : rowSets)
    for (const auto* cs : colSets) {
      if (rs->empty() || cs->empty()) continue;
      const QRect pane(QPoint(cs->front().Pos, rs->front().Pos), QPoint(cs->back().Pos + cs->back().Size - 1, rs->back().Pos + rs->back().Size - 1));
      p.save();
      p.setClipRect(pane);
      FView->FRenderer->PaintCells(p, *rs, *cs, f, options);
      FView->FRenderer->PaintObjects(p, *rs, *cs, f, options);
      p.restore();
    }
  // Lines under the frozen rows and columns, filled: a long line drawn with a pen is split over
  // worker threads by the raster engine.
  if (!g.FrozenRows().empty()) p.fillRect(QRect(g.HeadingWidth, g.CellsTop() - 1, width() - g.HeadingWidth, 1), Qt::black);
  if (!g.FrozenCols().empty()) p.fillRect(QRect(g.CellsLeft() - 1, g.HeadingHeight, 1, height() - g.HeadingHeight), Qt::black);
  PaintHeadings(p, g);
  PaintSelection(p, g);
}

void TGridPane::PaintHeadings(QPainter& p, const TViewGeometry& g) {
  if (g.HeadingHeight <= 0 && g.HeadingWidth <= 0) return;
  const auto& state = FView->State();
  const QColor face(230, 230, 230), marked(200, 210, 225), line(160, 160, 160);
  TFont tf;
  QFont font = FView->FRenderer->FontOf(tf, g.PixelsPerTwip());
  p.setFont(font);
  auto selectedRow = [&](int r) {
    for (const TArea& a : state.Selection) if (r >= a.Row1 && r <= a.Row2) return true;
    return false;
  };
  auto selectedCol = [&](int c) {
    for (const TArea& a : state.Selection) if (c >= a.Col1 && c <= a.Col2) return true;
    return false;
  };
  TRangeRenderer& renderer = *FView->FRenderer;
  p.setPen(Qt::black);
  // A heading's face, its right and bottom edges (one pixel, filled: faster than a pen), its label.
  auto Heading = [&](const QRect& r, bool selected, const QString& text) {
    p.fillRect(r, selected ? marked : face);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
    const QStaticText& st = renderer.CachedText(TRangeRenderer::kHeadingKey, text, font);
    p.drawStaticText(QPointF(r.left() + (r.width() - st.size().width()) / 2, r.top() + (r.height() - st.size().height()) / 2), st);
  };
  if (g.HeadingHeight > 0) {
    for (const auto* set : {&g.FrozenCols(), &g.Cols()})
      for (const TLine& c : *set) Heading(QRect(c.Pos, 0, c.Size, g.HeadingHeight), selectedCol(c.Index), ColumnLetters(c.Index));
  }
  if (g.HeadingWidth > 0) {
    for (const auto* set : {&g.FrozenRows(), &g.Rows()})
      for (const TLine& r : *set) Heading(QRect(0, r.Pos, g.HeadingWidth, r.Size), selectedRow(r.Index), QString::number(r.Index));
  }
  if (g.HeadingHeight > 0 && g.HeadingWidth > 0) {
    p.fillRect(QRect(0, 0, g.HeadingWidth, g.HeadingHeight), face);
    p.setPen(line);
    p.drawRect(QRect(0, 0, g.HeadingWidth - 1, g.HeadingHeight - 1));
  }
}

void TGridPane::PaintSelection(QPainter& p, const TViewGeometry& g) {
  const int mode = FView->FShowSelections;
  if (mode == smOff || (mode == smAuto && !hasFocus() && !FView->FEditing)) return;
  const auto& state = FView->State();
  p.save();
  p.setClipRect(QRect(g.HeadingWidth, g.HeadingHeight, width(), height()));
  const QRect active = g.RangeRect(state.Row, state.Col, state.Row, state.Col);
  for (const TArea& a : state.Selection) {
    QRect r = g.RangeRect(a.Row1, a.Col1, std::min(a.Row2, FView->FMaxRow), std::min(a.Col2, FView->FMaxCol));
    if (r.isEmpty()) continue;
    if (a.Rows() > 1 || a.Cols() > 1) {
      QRegion shade(r);
      shade -= QRegion(active);
      p.setClipRegion(shade, Qt::ReplaceClip);
      p.fillRect(r, QColor(0, 60, 160, 50));
      p.setClipRect(QRect(g.HeadingWidth, g.HeadingHeight, width(), height()));
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (!active.isEmpty()) {
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(active.adjusted(0, 0, -1, -1));
  }
  p.restore();
}

// --- the view

TBookView::TBookView(QWidget* parent) : QWidget(parent) {
  AllViews().push_back(this);
  gRefreshViews = [](const TBook* book) {
    for (TBookView* v : AllViews())
      if (v->FBook == book) v->Refresh();
  };
  // A view never outlives the book it shows: it is left empty when the book goes.
  TBook::SetDestroyedHook([](const TBook* book) {
    for (TBookView* v : AllViews())
      if (v->FBook == book) v->Attach(nullptr);
  });
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  FEditBarBox = new QWidget(this);
  auto* bar = new QHBoxLayout(FEditBarBox);
  bar->setContentsMargins(1, 1, 1, 1);
  FCellRef = new QLabel(FEditBarBox);
  FCellRef->setMinimumWidth(70);
  FEditBar = new QLineEdit(FEditBarBox);
  bar->addWidget(FCellRef);
  bar->addWidget(FEditBar, 1);
  outer->addWidget(FEditBarBox);

  FTabs = new QTabBar(this);
  FTabs->setShape(QTabBar::RoundedNorth);
  FTabs->setDrawBase(false);
  FTabs->setExpanding(false);
  outer->addWidget(FTabs);

  auto* middle = new QHBoxLayout();
  middle->setSpacing(0);
  FGrid = new TGridPane(this);
  FVScroll = new TViewScrollBar(Qt::Vertical, this);
  middle->addWidget(FGrid, 1);
  middle->addWidget(FVScroll);
  outer->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout();
  bottom->setSpacing(0);
  FHScroll = new TViewScrollBar(Qt::Horizontal, this);
  bottom->addWidget(FHScroll, 1);
  outer->addLayout(bottom);

  FEditor = new QLineEdit(FGrid);
  FEditor->setFrame(false);
  FEditor->hide();
  FEditor->installEventFilter(this);
  FEditBar->installEventFilter(this);
  setFocusProxy(FGrid);

  connect(FVScroll, &QScrollBar::valueChanged, this, [this](int v) { if (!FUpdating) SetTopRow(v); });
  connect(FHScroll, &QScrollBar::valueChanged, this, [this](int v) { if (!FUpdating) SetLeftCol(v); });
  connect(FTabs, &QTabBar::currentChanged, this, [this](int i) { if (!FUpdating && i >= 0) SetSheet(i + 1); });
  connect(FEditor, &QLineEdit::textEdited, this, [this](const QString& t) { if (!FUpdating) { FUpdating = true; FEditBar->setText(t); FUpdating = false; } });
  connect(FEditBar, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (FUpdating) return;
    if (!FEditing) {
      const QString typed = t;
      FEditInBar = true;
      if (!StartEdit(&typed)) {
        FEditInBar = false;
        UpdateEditBar();
        return;
      }
    }
    FUpdating = true;
    FEditor->setText(t);
    FUpdating = false;
  });
  SetShowEditBar(false);
  Relayout();
}

TBookView::~TBookView() {
  auto& views = AllViews();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void TBookView::Attach(TBook* book) {
  if (FEditing) CancelEdit();
  FBook = book;
  FStates.clear();
  if (!book) {
    FRenderer.reset();
    Relayout();
    return;
  }
  // Column fitting measures the fonts the view draws.
  book->SetFontMetrics(std::make_shared<TQtFontMetrics>());
  FSheet = std::clamp(book->Sheet(), 1, book->NumSheets());
  TSheetState& s = State();
  s.Row = s.AnchorRow = book->Row();
  s.Col = s.AnchorCol = book->Col();
  s.Selection = {book->SelectionArea()};
  s.TopRow = book->TopRow();
  s.LeftCol = book->LeftCol();
  FRenderer = std::make_unique<TRangeRenderer>(*book, FSheet);
  LoadFixedPanes();
  UpdateTabs();
  Relayout();
}

const TSheet* TBookView::CurrentSheetObject() const { return FBook ? &FBook->SheetObject(FSheet) : nullptr; }

TBookView::TSheetState& TBookView::State() {
  static TSheetState none;
  return FBook ? FStates[CurrentSheetObject()] : none;
}

const TBookView::TSheetState& TBookView::State() const { return const_cast<TBookView*>(this)->State(); }

void TBookView::SetSheet(int sheet) {
  if (!FBook || sheet < 1 || sheet > FBook->NumSheets()) throw ESheetError(QStringLiteral("There is no sheet %1").arg(sheet));
  if (sheet == FSheet) return;
  if (FEditing && !EndEdit()) return;
  FSheet = sheet;
  FRenderer = std::make_unique<TRangeRenderer>(*FBook, FSheet);
  LoadFixedPanes();
  UpdateTabs();
  Relayout();
  if (Events.SheetChanged) Events.SheetChanged();
  WindowInfoChanged(wiSheet);
  SelectionMoved(false);
}

// --- geometry

void TBookView::UpdateGeometry() const {
  TViewGeometry& g = FGeometry;
  if (!FBook) {
    g.Layout = nullptr;
    g.Update();
    return;
  }
  const TSheetExtras* extras = FBook->Format().FindSheet(FBook->SheetObject(FSheet));
  static const TSheetLayout plain;
  g.Layout = extras ? &extras->Layout : &plain;
  const TSheetState& s = State();
  g.Dpi = FGrid->logicalDpiY();
  g.Scale = s.Scale;
  const double f = g.PixelsPerTwip();
  g.HeadingHeight = FShowColHeading ? int(std::lround(kDefaultRowHeight * f)) + 2 : 0;
  g.HeadingWidth = FShowRowHeading ? int(std::lround(160 * 5 * f)) + 6 : 0;
  g.FixedRow = FFixedRow;
  g.FixedRows = FFixedRows;
  g.FixedCol = FFixedCol;
  g.FixedCols = FFixedCols;
  g.MinRow = FMinRow;
  g.MaxRow = FMaxRow;
  g.MinCol = FMinCol;
  g.MaxCol = FMaxCol;
  g.TopRow = s.TopRow;
  g.LeftCol = s.LeftCol;
  g.Viewport = FGrid->size();
  g.Update();
}

const TViewGeometry& TBookView::Geometry() const {
  UpdateGeometry();
  return FGeometry;
}

THit TBookView::HitTest(QPoint point) const {
  UpdateGeometry();
  return FGeometry.HitTest(point - FGrid->pos());
}

QRect TBookView::RangeRect(int row1, int col1, int row2, int col2) const {
  UpdateGeometry();
  const QRect r = FGeometry.RangeRect(row1, col1, row2, col2);
  return r.isEmpty() ? r : r.translated(FGrid->pos());
}

THit TBookView::HitTestTwips(QPoint twips) const {
  const double dpi = FGrid->logicalDpiX();
  return HitTest(QPoint(int(std::lround(twips.x() * dpi / 1440.0)), int(std::lround(twips.y() * dpi / 1440.0))));
}

QRect TBookView::RangeRectTwips(int row1, int col1, int row2, int col2) const {
  const QRect r = RangeRect(row1, col1, row2, col2);
  const double k = 1440.0 / FGrid->logicalDpiX();
  auto t = [k](int v) { return int(std::lround(v * k)); };
  return r.isEmpty() ? r : QRect(QPoint(t(r.left()), t(r.top())), QPoint(t(r.right() + 1) - 1, t(r.bottom() + 1) - 1));
}

long long TBookView::RangeHeightTwips(int row1, int row2) const { return Geometry().HeightTwips(row1, row2); }
long long TBookView::RangeWidthTwips(int col1, int col2) const { return Geometry().WidthTwips(col1, col2); }
int TBookView::RangeHeightPixels(int row1, int row2) const { return Geometry().HeightPixels(row1, row2); }
int TBookView::RangeWidthPixels(int col1, int col2) const { return Geometry().WidthPixels(col1, col2); }
int TBookView::BottomRow() const { return Geometry().BottomRow(); }
int TBookView::RightCol() const { return Geometry().RightCol(); }

void TBookView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
  if (Events.Resized) Events.Resized();
  WindowInfoChanged(wiResize);
}

void TBookView::Relayout() {
  UpdateScrollBars();
  UpdateEditBar();
  if (FEditing) PlaceEditor();
  FGrid->update();
}

void TBookView::UpdateScrollBars() {
  FUpdating = true;
  UpdateGeometry();
  const TViewGeometry& g = FGeometry;
  FVScroll->setRange(g.FirstScrollRow(), std::max(g.FirstScrollRow(), FMaxRow));
  FVScroll->setPageStep(std::max(1, g.BottomRow() - g.TopRow + 1));
  FVScroll->setValue(State().TopRow);
  FHScroll->setRange(g.FirstScrollCol(), std::max(g.FirstScrollCol(), FMaxCol));
  FHScroll->setPageStep(std::max(1, g.RightCol() - g.LeftCol + 1));
  FHScroll->setValue(State().LeftCol);
  // Automatic bars show when the limits do not fit.
  auto shown = [](int mode, bool needed) { return mode == smOn || (mode == smAuto && needed); };
  const bool needV = FBook && (g.TopRow > g.FirstScrollRow() || g.BottomRow() < FMaxRow);
  const bool needH = FBook && (g.LeftCol > g.FirstScrollCol() || g.RightCol() < FMaxCol);
  FVScroll->setVisible(shown(FShowVScrollBar, needV));
  FHScroll->setVisible(shown(FShowHScrollBar, needH));
  FUpdating = false;
}

void TBookView::UpdateTabs() {
  FUpdating = true;
  // The tabs are made again only when the sheets' names changed: each tab added or removed lays
  // the whole bar out again while it shows.
  const int count = FBook ? FBook->NumSheets() : 0;
  bool same = FTabs->count() == count;
  for (int i = 0; same && i < count; ++i) same = FTabs->tabText(i) == FBook->SheetName(i + 1);
  if (!same) {
    FTabs->hide(); // laid out once, when shown again
    while (FTabs->count() > 0) FTabs->removeTab(0);
    for (int i = 1; i <= count; ++i) FTabs->addTab(FBook->SheetName(i));
  }
  if (FTabs->currentIndex() != FSheet - 1) FTabs->setCurrentIndex(FSheet - 1);
  const QTabBar::Shape shape = FShowTabs == stTop ? QTabBar::RoundedNorth : QTabBar::RoundedSouth;
  if (FTabs->shape() != shape) FTabs->setShape(shape);
  auto* outer = static_cast<QVBoxLayout*>(layout());
  if (outer->indexOf(FTabs) != (FShowTabs == stTop ? 1 : outer->count() - 1)) {
    outer->removeWidget(FTabs);
    outer->insertWidget(FShowTabs == stTop ? 1 : outer->count(), FTabs);
  }
  FTabs->setVisible(FShowTabs != stNone && FBook);
  FUpdating = false;
}

void TBookView::UpdateEditBar() {
  FEditBarBox->setVisible(FShowEditBar);
  FCellRef->setVisible(FShowEditBarCellRef);
  if (!FBook || FEditing) return;
  const TSheetState& s = State();
  const TArea& a = s.Selection.front();
  FCellRef->setText(a.Rows() > 1 || a.Cols() > 1 ? QStringLiteral("%1R x %2C").arg(a.Rows()).arg(a.Cols()) : CellName(s.Row, s.Col));
  // Formulas of hidden cells stay hidden under protection.
  const TCellFormat fmt = FBook->CellFormat(FSheet, s.Row, s.Col);
  QString entry = FBook->Entry(FSheet, s.Row, s.Col);
  if (FBook->EnableProtection() && fmt.Hidden && !FBook->Formula(FSheet, s.Row, s.Col).isEmpty()) entry.clear();
  FUpdating = true;
  FEditBar->setText(entry);
  FUpdating = false;
}

// --- position

void TBookView::SetTopLeft(int top, int left) {
  TSheetState& s = State();
  UpdateGeometry();
  top = std::clamp(top, FGeometry.FirstScrollRow(), std::max(FGeometry.FirstScrollRow(), FMaxRow));
  left = std::clamp(left, FGeometry.FirstScrollCol(), std::max(FGeometry.FirstScrollCol(), FMaxCol));
  // Hidden rows and columns are never at the top or left.
  if (FGeometry.Layout) {
    while (top < FMaxRow && FGeometry.Layout->RowHidden(top)) ++top;
    while (left < FMaxCol && FGeometry.Layout->ColHidden(left)) ++left;
  }
  if (top == s.TopRow && left == s.LeftCol) return;
  s.TopRow = top;
  s.LeftCol = left;
  Relayout();
  if (Events.TopLeftChanged) Events.TopLeftChanged();
  WindowInfoChanged(wiScroll);
}

void TBookView::SetTopRow(int row) { SetTopLeft(row, State().LeftCol); }
void TBookView::SetLeftCol(int col) { SetTopLeft(State().TopRow, col); }

void TBookView::ShowActiveCell() {
  if (!FBook) return;
  UpdateGeometry();
  const TSheetState& s = State();
  int top = s.TopRow, left = s.LeftCol;
  if (s.Row >= FGeometry.FirstScrollRow()) {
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
  if (showCell) ShowActiveCell();
  UpdateEditBar();
  FGrid->update();
  if (Events.SelChange) Events.SelChange();
}

void TBookView::SetActiveCell(int row, int col) {
  if (!FBook) return;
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
  return parts.join(QString(text::FormatSettings().ListSeparator));
}

void TBookView::SetMinRow(int row) { FMinRow = std::clamp(row, 1, kMaxRows); Relayout(); }
void TBookView::SetMaxRow(int row) { FMaxRow = std::clamp(row, 1, kMaxRows); Relayout(); }
void TBookView::SetMinCol(int col) { FMinCol = std::clamp(col, 1, kMaxCols); Relayout(); }
void TBookView::SetMaxCol(int col) { FMaxCol = std::clamp(col, 1, kMaxCols); Relayout(); }
// Frozen panes belong to the sheet shown: a view that goes through its sheets and comes back finds
// them as it left them.
void TBookView::KeepFixedPanes() {
  TSheetState& s = State();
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
  const TSheetExtras* extras = FBook ? FBook->Format().FindSheet(FBook->SheetObject(FSheet)) : nullptr;
  FFixedRows = extras ? extras->Layout.FrozenRows() : 0;
  FFixedCols = extras ? extras->Layout.FrozenCols() : 0;
  FFixedRow = FFixedCol = 1;
}

void TBookView::SetFixedRow(int row) { FFixedRow = std::clamp(row, 1, kMaxRows); KeepFixedPanes(); }
void TBookView::SetFixedRows(int rows) { FFixedRows = std::clamp(rows, 0, kMaxRows); KeepFixedPanes(); }
void TBookView::SetFixedCol(int col) { FFixedCol = std::clamp(col, 1, kMaxCols); KeepFixedPanes(); }
void TBookView::SetFixedCols(int cols) { FFixedCols = std::clamp(cols, 0, kMaxCols); KeepFixedPanes(); }

// --- display

void TBookView::SetViewScale(int percent) {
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
  bool accept = qobject_cast<QTreeView*>(source) != nullptr;
  if (Events.DragOver) {
    const THit hit = HitTest(point);
    Events.DragOver(source, std::max(0, hit.Row), std::max(0, hit.Col), accept);
  }
  return accept;
}

bool TBookView::Drop(QObject* source, QPoint point) {
  if (!AcceptsDrop(source, point)) return false;
  const THit hit = HitTest(point);
  if (Events.DragDrop) Events.DragDrop(source, std::max(0, hit.Row), std::max(0, hit.Col));
  return true;
}

void TBookView::LeaveObject() {
  const int id = FBook ? FBook->ObjFocused() : 0;
  if (id == 0) return;
  const QString name = FBook->ObjName(id);
  FBook->ObjClearFocus();
  if (Events.ObjLostFocus) Events.ObjLostFocus(id, name);
}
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
  if (FCompactShares && std::abs(FBook->Type(FSheet, row, col)) == ctNumber) {
    const TCellFormat& format = FBook->Format().Styles.Format(CurrentSheetObject()->Style(row, col));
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
  setAutoFillBackground(true);
}

bool TBookView::PrintNoColor() const {
  if (!FBook) return false;
  const TSheetExtras* extras = FBook->Format().FindSheet(FBook->SheetObject(FSheet));
  return extras && extras->Print.BlackAndWhite;
}

void TBookView::SetPrintNoColor(bool on) {
  if (!FBook) return;
  FBook->Format().Sheet(FBook->SheetObject(FSheet)).Print.BlackAndWhite = on;
}

// --- book access

void TBookView::SyncBook(bool activeOnly) const {
  if (!FBook) return;
  const bool events = FBook->EventsEnabled();
  FBook->SetEventsEnabled(false);
  FBook->SetSheet(FSheet);
  const TSheetState& s = State();
  if (activeOnly || (s.Selection.size() == 1 && s.Selection.front() == TArea{s.Row, s.Col, s.Row, s.Col})) {
    FBook->SetActiveCell(s.Row, s.Col);
  } else {
    QStringList parts;
    for (const TArea& a : s.Selection) parts << AreaName(a);
    FBook->SetSelection(parts.join(QString(text::FormatSettings().ListSeparator)));
  }
  FBook->SetEventsEnabled(events);
}

void TBookView::ReportError(const QString& message) {
  if (Events.Error) Events.Error(message);
  else QApplication::beep();
}

bool TBookView::ProtectedCell(int row, int col) const {
  return FBook && FBook->EnableProtection() && FBook->CellFormat(FSheet, row, col).Locked;
}

void TBookView::AfterChange() { RefreshBook(FBook); }

void TBookView::RefreshBook(const TBook* book) {
  if (gRefreshViews) gRefreshViews(book);
}

void TBookView::KeepSheet() {
  // A sheet deleted under the view: show the last one left.
  if (FBook && FSheet > FBook->NumSheets()) {
    FSheet = std::max(1, FBook->NumSheets());
    FRenderer = std::make_unique<TRangeRenderer>(*FBook, FSheet);
  }
}

void TBookView::Refresh() {
  KeepSheet();
  if (FBook && FTabs->count() != FBook->NumSheets()) UpdateTabs();
  UpdateEditBar();
  FGrid->update();
}

// --- editing

bool TBookView::StartEdit(const QString* text) {
  if (!FBook) return false;
  if (FEditing) return true;
  const TSheetState& s = State();
  if (ProtectedCell(s.Row, s.Col)) {
    FEditInBar = false;
    ReportError(QStringLiteral("Cell %1 is locked").arg(CellName(s.Row, s.Col)));
    return false;
  }
  if (Events.StartEdit && !Events.StartEdit(s.Row, s.Col)) {
    FEditInBar = false;
    return false;
  }
  SyncBook(true);
  if (!FBook->StartEdit()) {
    FEditInBar = false;
    return false;
  }
  FEditing = true;
  FCaretMode = text == nullptr;
  FEditStart = FBook->Entry(FSheet, s.Row, s.Col);
  const QString start = text ? *text : FEditStart;
  FUpdating = true;
  FEditor->setText(start);
  FEditBar->setText(start);
  FUpdating = false;
  if (FEditInBar) {
    FEditBar->setFocus();
  } else {
    PlaceEditor();
    FEditor->show();
    FEditor->setFocus();
    FEditor->setCursorPosition(start.size());
  }
  FGrid->update();
  return true;
}

void TBookView::PlaceEditor() {
  UpdateGeometry();
  const TSheetState& s = State();
  QRect r = FGeometry.RangeRect(s.Row, s.Col, s.Row, s.Col);
  if (r.isEmpty()) {
    FEditor->hide();
    return;
  }
  const TCellFormat fmt = FBook->CellFormat(FSheet, s.Row, s.Col);
  FEditor->setFont(FRenderer->FontOf(fmt.Font, FGeometry.PixelsPerTwip()));
  r.setWidth(std::max(r.width(), FEditor->fontMetrics().horizontalAdvance(FEditor->text()) + 8));
  FEditor->setGeometry(r.adjusted(1, 1, -1, -1));
}

QString TBookView::EditText() const { return FEditInBar ? FEditBar->text() : FEditor->text(); }

void TBookView::SetEditText(const QString& text) {
  FUpdating = true;
  FEditor->setText(text);
  FEditBar->setText(text);
  FUpdating = false;
}

void TBookView::CloseEditor() {
  const bool hadFocus = FEditor->hasFocus() || FEditBar->hasFocus();
  FEditing = false;
  FEditInBar = false;
  FCaretMode = false;
  FEditor->hide();
  if (hadFocus) FGrid->setFocus();
  UpdateEditBar();
  FGrid->update();
}

bool TBookView::EndEdit() {
  if (!FEditing) return true;
  const TSheetState& s = State();
  QString text = EditText();
  if (Events.EndEdit && !Events.EndEdit(s.Row, s.Col, text)) {
    SelectRefusedText();
    return false;
  }
  SyncBook(true);
  try {
    if (!FBook->EndEdit(text)) return false;
  } catch (const EFormulaError& e) {
    // A formula that does not read: the text stays in the editor to be mended.
    ReportError(e.Message());
    SelectRefusedText();
    return false;
  } catch (const ESheetError& e) {
    // A locked cell: the edit ends without a change.
    ReportError(e.Message());
    CloseEditor();
    return false;
  }
  CloseEditor();
  AfterChange();
  return true;
}

// A refused text stays in the editor, selected: what is typed next replaces it, F2 or a click keeps
// it to be mended.
void TBookView::SelectRefusedText() {
  if (FEditing) ActiveEditor()->selectAll();
}

void TBookView::CancelEdit() {
  if (!FEditing) return;
  const TSheetState& s = State();
  CloseEditor();
  SyncBook(true);
  FBook->CancelEdit();
  if (Events.CancelEdit) Events.CancelEdit(s.Row, s.Col);
}

// --- clipboard

namespace {
// Marks a copy of ours on the system clipboard: the process and the copy's serial.
const QString kCellsMime = QStringLiteral("application/x-zelvane-cells");
QByteArray CopyMark(quint64 serial) { return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(serial); }

// Whether the system clipboard holds the last copy made in this process.
bool ClipboardHoldsOurCopy() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime && mime->hasFormat(kCellsMime) && mime->data(kCellsMime) == CopyMark(TBook::ClipSerial());
}
} // namespace

QMimeData* TBookView::SelectionMime() const {
  auto* mime = new QMimeData;
  mime->setText(FBook->ClipValues());
  mime->setHtml(FBook->ClipHtml());
  return mime;
}

void TBookView::PublishCopy(QMimeData* mime) {
  mime->setData(kCellsMime, CopyMark(TBook::ClipSerial()));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TBookView::EditCopy() {
  if (!FBook) return;
  SyncBook();
  FBook->EditCopy();
  PublishCopy(SelectionMime());
}

void TBookView::EditCut() {
  if (!FBook) return;
  SyncBook();
  std::unique_ptr<QMimeData> mime(SelectionMime()); // before the cells are cleared
  try {
    FBook->EditCut();
  } catch (const ESheetError& e) {
    ReportError(e.Message()); // locked cells
    return;
  }
  PublishCopy(mime.release());
  AfterChange();
}

void TBookView::EditPaste() { EditPasteSpecial(psAll); }

void TBookView::EditPasteSpecial(TPasteSpecial mode) {
  if (!FBook) return;
  SyncBook();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  // Text another program put on the clipboard after our last copy.
  const bool outside = mime && mime->hasText() && !ClipboardHoldsOurCopy();
  try {
    if (outside) {
      if (mode == psFormats) return;
      FBook->EditPasteText(mime->text());
    } else if (mode == psAll) {
      FBook->EditPaste();
    } else {
      FBook->EditPasteSpecial(mode);
    }
  } catch (const ESheetError& e) {
    ReportError(e.Message());
    return;
  }
  AfterChange();
}

void TBookView::EditClear(TClearWhat what) {
  if (!FBook) return;
  SyncBook();
  try {
    FBook->EditClear(what);
  } catch (const ESheetError& e) {
    ReportError(e.Message()); // locked cells
    return;
  }
  AfterChange();
}

bool TBookView::CanEditPaste() const {
  if (!FBook) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return FBook->CanEditPaste() || (mime && mime->hasText());
}

// --- designer

QWidget* TBookView::ShowDesigner() {
  if (!FBook || !FAllowDesigner || (FEditing && !EndEdit())) return nullptr;
  SyncBook();
  auto* window = new TDesignerWindow(*FBook, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->View()->SetSheet(FSheet);
  window->View()->SetActiveCell(Row(), Col());
  window->show();
  return window;
}

// --- printing

bool TBookView::FilePrint(bool showDialog) {
  if (!FBook || (FEditing && !EndEdit())) return false;
  try {
    return TBookPrint(*FBook, FSheet).Print(this, showDialog);
  } catch (const ESheetError& e) {
    ReportError(e.Message());
    return false;
  }
}

void TBookView::FilePrintPreview() {
  if (!FBook || (FEditing && !EndEdit())) return;
  TBookPrint(*FBook, FSheet).Preview(this);
}

// --- sheet objects

bool TBookView::ChangeObjectValue(int id, int value) {
  if (!FBook) return false;
  const QString name = FBook->ObjName(id);
  if (FBook->ObjKind(id) == TSheetObjectKind::CheckBox) value = value ? 1 : 0;
  if (Events.ObjValueChanging && !Events.ObjValueChanging(id, name, value)) {
    FGrid->update();
    return false;
  }
  try {
    FBook->SetObjValue(id, value);
  } catch (const ESheetError& e) {
    ReportError(e.Message());
    return false;
  }
  AfterChange();
  if (Events.ObjValueChanged) Events.ObjValueChanged(id, name);
  return true;
}

bool TBookView::ObjectAt(QPoint point, int& id) const {
  if (!FBook) return false;
  const TSheetExtras* extras = FBook->Format().FindSheet(FBook->SheetObject(FSheet));
  if (!extras) return false;
  UpdateGeometry();
  const TViewGeometry& g = FGeometry;
  const double f = g.PixelsPerTwip();
  const std::vector<TLine>* rowSets[2] = {&g.FrozenRows(), &g.Rows()};
  const std::vector<TLine>* colSets[2] = {&g.FrozenCols(), &g.Cols()};
  // The last placed object is on top.
  const auto& objects = extras->Objects.Objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if (!it->Visible) continue;
    for (const auto* rs : rowSets)
      for (const auto* cs : colSets) {
        if (rs->empty() || cs->empty()) continue;
        const QRect pane(QPoint(cs->front().Pos, rs->front().Pos), QPoint(cs->back().Pos + cs->back().Size - 1, rs->back().Pos + rs->back().Size - 1));
        if (!pane.contains(point)) continue;
        if (TRangeRenderer::ShownObjectRect(*it, *rs, *cs, f).contains(point)) {
          id = it->Id;
          return true;
        }
      }
  }
  return false;
}

void TBookView::ObjectClicked(int id) {
  if (FBook->ObjFocused() != id) LeaveObject();
  FBook->ObjFocus(id);
  if (Events.ObjGotFocus) Events.ObjGotFocus(id, FBook->ObjName(id));
  if (FBook->ObjKind(id) == TSheetObjectKind::CheckBox) {
    ChangeObjectValue(id, FBook->ObjValue(id) ? 0 : 1);
    return;
  }
  delete FObjectMenu;
  FObjectMenu = new QMenu(this);
  const QStringList items = FBook->ObjListItems(id);
  for (int i = 0; i < items.size(); ++i) {
    QAction* a = FObjectMenu->addAction(items[i]);
    a->setCheckable(true);
    a->setChecked(FBook->ObjValue(id) == i + 1);
    connect(a, &QAction::triggered, this, [this, id, i] { ChangeObjectValue(id, i + 1); });
  }
  UpdateGeometry();
  const double f = FGeometry.PixelsPerTwip();
  // Under the list's closed box, in the pane that shows it.
  const TSheetExtras* extras = FBook->Format().FindSheet(FBook->SheetObject(FSheet));
  const TSheetObject* object = extras ? extras->Objects.Find(id) : nullptr;
  QRectF r;
  for (const auto* rs : {&FGeometry.FrozenRows(), &FGeometry.Rows()})
    for (const auto* cs : {&FGeometry.FrozenCols(), &FGeometry.Cols()})
      if (r.isEmpty() && object) r = TRangeRenderer::ShownObjectRect(*object, *rs, *cs, f);
  if (r.isEmpty()) r = TRangeRenderer::ObjectRect(FBook->ObjRect(id), FGeometry.Rows(), FGeometry.Cols(), f);
  FObjectMenu->popup(FGrid->mapToGlobal(r.bottomLeft().toPoint()));
}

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
