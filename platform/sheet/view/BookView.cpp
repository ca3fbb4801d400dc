// The book view: made and attached, its sheet and geometry, its bars and tabs, its book, the
// designer, printing and sheet objects.
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/BookViewGrid.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/DesignerWindow.h"
#include "platform/sheet/view/QtFontMetrics.h"
#include "platform/sheet/view/ViewScrollBar.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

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

} // namespace zelvane::sheet::view
