/*
 * Implements a gradient button, a bar with start and finish thumbs driven by TZoomlerModel, a
 * panel that signals pointer entry and exit, a panel that can be dragged and resized, and a
 * benchmark dialog. Both painted controls draw into an offscreen pixmap the size of the widget and
 * copy it to the screen in one step. TZoomler passes mouse input to its model; the model answers
 * with an event that Raise turns into a signal, and painting reads the model's positions.
 */
#include "main/shell/OwnControls.h"

#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyleOptionFocusRect>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace zelvane::app {

// --- TGradButton

TGradButton::TGradButton(QWidget* parent) : QAbstractButton(parent) {
  // Opaque painting: paintEvent covers the widget with its own pixmap, so Qt does not clear the
  // background first.
  resize(75, 25);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FBtnHilite = FTxtHilite = palette().color(QPalette::Light);
  FBtnShadow = FTxtShadow = palette().color(QPalette::Dark);
}

void TGradButton::SetBeginColor(const QColor& c) {
  // Each setter returns early when the value is unchanged, so setting the same value again causes
  // no repaint.
  if (c == FBegin) return;
  FBegin = c;
  update();
}
void TGradButton::SetEndColor(const QColor& c) {
  if (c == FEnd) return;
  FEnd = c;
  update();
}
void TGradButton::SetBtnFrameSize(int size) {
  // Sizes that would leave too little face are refused without notice. A 75x25 button allows at
  // most 7 (25 / 2 - 5 = 7), so a request for 8 keeps the old frame.
  if (size > width() / 2 - 5 || size > height() / 2 - 5 || size == FFrame) return;
  FFrame = size;
  update();
}
void TGradButton::SetGradientStyle(TGradientStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  update();
}
void TGradButton::SetTextStyle(TTextStyle style) {
  if (style == FTextStyle) return;
  FTextStyle = style;
  update();
}
void TGradButton::SetTextShadeType(TShadeType type) {
  if (type == FShade) return;
  FShade = type;
  update();
}

// Blends each channel linearly from FBegin at i = 0 to FEnd at i = n, truncating toward zero; n of
// 0 or less gives FBegin. For red going from 255 to 0 over n = 255, i = 100 gives 155.
QColor TGradButton::GradientColor(int i, int n) const {
  if (n <= 0) return FBegin;
  auto mix = [&](int b, int e) { return b + int((long long)i * (e - b) / n); };
  return QColor(mix(FBegin.red(), FEnd.red()), mix(FBegin.green(), FEnd.green()), mix(FBegin.blue(), FEnd.blue()));
}

void TGradButton::paintEvent(QPaintEvent*) {
  QPixmap bitmap(size());
  QPainter p(&bitmap);
  const int w = width(), h = height();
  p.setPen(Qt::NoPen);
  switch (FStyle) {
  case gsHorizontal:
    // Strip edges are the integers i * w / 256, so the 256 strips span the whole width even when w
    // is below 256; several strips then share a column and the last one drawn wins.
    for (int i = 0; i < 256; ++i) p.fillRect(QRect(QPoint(i * w / 256, 0), QPoint((i + 1) * w / 256, h)), GradientColor(i, 255));
    break;
  case gsVertical:
    for (int i = 0; i < 256; ++i) p.fillRect(QRect(QPoint(0, i * h / 256), QPoint(w, (i + 1) * h / 256)), GradientColor(i, 255));
    break;
  case gsElliptic: {
    // The ellipse starts a quarter of the size beyond each edge and shrinks by dx and dy per side
    // on each of 156 steps, the first shrink coming before the first draw. For w = 100 the left
    // edge starts at -25, dx is about 0.48, and the edge ends near 50, the centre.
    QRectF r(-w / 4.0, -h / 4.0, w + w / 2.0 + 4, h + h / 2.0 + 4);
    const double dx = (w / 4.0 + w / 2.0) / 155, dy = (h / 4.0 + h / 2.0) / 155;
    for (int i = 0; i < 156; ++i) {
      r.adjust(dx, dy, -dx, -dy);
      p.setBrush(GradientColor(i, 155));
      p.drawEllipse(r.toRect());
    }
    break;
  }
  case gsRectangle: {
    QRectF r(0, 0, w + 2, h + 2);
    const double dx = (w / 2.0) / 255, dy = (h / 2.0) / 255;
    for (int i = 0; i < 256; ++i) {
      r.adjust(dx, dy, -dx, -dy);
      p.fillRect(r.toRect(), GradientColor(i, 255));
    }
    break;
  }
  case gsVertCenter:
    // Rows are painted in mirrored pairs from the top and the bottom toward the middle, both
    // coloured by i over half. With h = 25, half is 12 and row 12 is painted twice, in FEnd.
    for (int i = 0, half = h / 2; i <= half; ++i) {
      p.fillRect(0, i, w, 1, GradientColor(i, half));
      p.fillRect(0, h - i - 1, w, 1, GradientColor(i, half));
    }
    break;
  case gsHorizCenter:
    for (int i = 0, half = w / 2; i <= half; ++i) {
      p.fillRect(i, 0, 1, h, GradientColor(i, half));
      p.fillRect(w - i - 1, 0, 1, h, GradientColor(i, half));
    }
    break;
  }
  // Pressing swaps the bevel colours, so the FFrame rings drawn next look sunken instead of
  // raised.
  const QColor light = FPressed ? FBtnShadow : FBtnHilite, dark = FPressed ? FBtnHilite : FBtnShadow;
  for (int i = 0; i < FFrame; ++i) {
    p.fillRect(i, i, w - 2 * i, 1, light);
    p.fillRect(i, i, 1, h - 2 * i, light);
    p.fillRect(i, h - i - 1, w - 2 * i, 1, dark);
    p.fillRect(w - i - 1, i, 1, h - 2 * i, dark);
  }
  p.setFont(font());
  const QRect box = rect().translated(FPressed ? 1 : 0, FPressed ? 1 : 0);
  auto draw = [&](const QColor& c, int d) {
    p.setPen(c);
    p.drawText(box.translated(d, d), Qt::AlignCenter | Qt::TextShowMnemonic, text());
  };
  // Raised text draws a highlight copy up-left and, when heavy, a shadow copy down-right; inset
  // text does the reverse. The ButtonText copy is always drawn last, on top.
  if (FTextStyle == tsRaised) {
    draw(FTxtHilite, -1);
    if (FShade == stHeavy) draw(FTxtShadow, 1);
  } else if (FTextStyle == tsInset) {
    if (FShade == stHeavy) draw(FTxtShadow, -1);
    draw(FTxtHilite, 1);
  }
  draw(palette().color(QPalette::ButtonText), 0);
  if (hasFocus() && ShowFocus) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(2, 2), QPoint(w - 3, h - 3)));
  }
  p.end();
  QPainter(this).drawPixmap(0, 0, bitmap);
}

void TGradButton::mousePressEvent(QMouseEvent* event) {
  FPressed = true;
  // With SwapColors the gradient runs reversed while the button is held. Release swaps back only
  // when a press was recorded, so the two swaps stay paired.
  if (SwapColors) std::swap(FBegin, FEnd);
  update();
  QAbstractButton::mousePressEvent(event);
}

void TGradButton::mouseReleaseEvent(QMouseEvent* event) {
  if (SwapColors && FPressed) std::swap(FBegin, FEnd);
  FPressed = false;
  update();
  QAbstractButton::mouseReleaseEvent(event);
}

void TGradButton::enterEvent(QEnterEvent* event) {
  emit MouseEnter();
  QAbstractButton::enterEvent(event);
}

void TGradButton::leaveEvent(QEvent* event) {
  emit MouseLeave();
  QAbstractButton::leaveEvent(event);
}

// --- TZoomler

TZoomler::TZoomler(QWidget* parent) : QWidget(parent) {
  resize(200, 14);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse tracking delivers moves with no button held, so the cursor can change over the thumbs on
  // hover.
  setMouseTracking(true);
  // Auto-repeat for an arrow press: the first tick comes 500 ms after the press and later ticks
  // every 50 ms. Each tick replays MouseDown at the stored press point.
  connect(&FRepeat, &QTimer::timeout, this, [this] {
    FRepeat.setInterval(50);
    Raise(FModel.MouseDown(Along(FPress), Across(FPress)));
    update();
  });
}

void TZoomler::SetOrientation(Qt::Orientation o) {
  FOrientation = o;
  // The resize handler ignores its event, so calling it with null sends the swapped length and
  // thickness to the model.
  resizeEvent(nullptr);
  update();
}

void TZoomler::resizeEvent(QResizeEvent*) {
  if (FOrientation == Qt::Horizontal) FModel.SetSize(width(), height());
  else FModel.SetSize(height(), width());
}

void TZoomler::Raise(TZoomlerModel::TEvent event) {
  switch (event) {
  case TZoomlerModel::evChanged: emit Changed(this); break;
  case TZoomlerModel::evZooming: emit Zooming(this); break;
  case TZoomlerModel::evScrolling: emit Scrolling(this); break;
  case TZoomlerModel::evNone: break;
  }
}

void TZoomler::paintEvent(QPaintEvent*) {
  QPixmap bitmap(size());
  QPainter p(&bitmap);
  const bool horizontal = FOrientation == Qt::Horizontal;
  auto box = [&](int from, int to) {
    return horizontal ? QRect(QPoint(from, 2), QPoint(to, height() - 3)) : QRect(QPoint(2, from), QPoint(width() - 3, to));
  };
  auto raised = [&](const QRect& r, bool sunken) {
    p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(sunken ? QColor(0x40, 0x40, 0x40) : Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(sunken ? Qt::white : QColor(0x40, 0x40, 0x40));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  };
  p.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // Model positions run along the bar, and box turns a span into a rectangle inset 2 pixels across
  // it. The thumb span is drawn raised with a sunken inner part 10 pixels in from each end. The
  // arrow boxes look sunken while pressed.
  const int s = FModel.StartPos(), f = FModel.FinishPos(), l = FModel.Length();
  raised(box(s, f), false);
  raised(box(s + 10, f - 10), true);
  raised(box(1, 11), FModel.PressedArrow() == TZoomlerModel::zLowerArrow);
  raised(box(l - 11, l - 1), FModel.PressedArrow() == TZoomlerModel::zUpperArrow);
  p.setPen(QColor(0x80, 0x80, 0x80));
  for (int at : {s + 5, f - 5}) {
    const QRect r = box(at, at);
    p.drawLine(r.topLeft(), r.bottomLeft());
  }
  p.end();
  QPainter(this).drawPixmap(0, 0, bitmap);
}

void TZoomler::mousePressEvent(QMouseEvent* event) {
  FPress = event->position().toPoint();
  Raise(FModel.MouseDown(Along(FPress), Across(FPress)));
  // Only arrow presses repeat, and a timer that is already running is not restarted.
  if (FModel.PressedArrow() != TZoomlerModel::zNone && !FRepeat.isActive()) {
    FRepeat.setInterval(500);
    FRepeat.start();
  }
  update();
}

void TZoomler::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  switch (FModel.ZoneAt(Along(p), Across(p))) {
  case TZoomlerModel::zStartThumb:
  case TZoomlerModel::zFinishThumb: setCursor(FOrientation == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor); break;
  case TZoomlerModel::zSpan: setCursor(Qt::PointingHandCursor); break;
  default: unsetCursor(); break;
  }
  const TZoomlerModel::TEvent e = FModel.MouseMove(Along(p));
  if (e != TZoomlerModel::evNone) {
    Raise(e);
    update();
  }
}

void TZoomler::mouseReleaseEvent(QMouseEvent*) {
  // The timer stops before the model sees the release, so no repeat tick follows it.
  FRepeat.stop();
  Raise(FModel.MouseUp());
  update();
}

void TZoomler::mouseDoubleClickEvent(QMouseEvent*) {
  Raise(FModel.DoubleClick());
  update();
}

// --- TMyPanel

void TMyPanel::enterEvent(QEnterEvent* event) {
  emit MouseEnter();
  QFrame::enterEvent(event);
}

void TMyPanel::leaveEvent(QEvent* event) {
  // MouseLeave is emitted only when the pointer's global position lies outside the panel's
  // rectangle. A leave event that arrives while the pointer is still over that area emits nothing.
  if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(QCursor::pos())) emit MouseLeave();
  QFrame::leaveEvent(event);
}

// --- TMyJvSizeablePanel

TMyJvSizeablePanel::TMyJvSizeablePanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  auto* grip = new QSizeGrip(this);
  auto* layout = new QVBoxLayout(this);
  // The 16-pixel top margin keeps the caption strip painted at y 2 to 14 clear. The stretch pushes
  // the size grip into the bottom-right corner.
  layout->setContentsMargins(2, 16, 2, 2);
  layout->addStretch();
  layout->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);
}

void TMyJvSizeablePanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.setPen(Qt::white);
  p.setBrush(palette().color(QPalette::Active, QPalette::Highlight));
  p.drawRect(QRect(QPoint(4, 2), QPoint(width() - 12, 14)));
}

void TMyJvSizeablePanel::mousePressEvent(QMouseEvent* event) {
  // Dragging starts only from a press in the caption; FGrab holds the press point in panel
  // coordinates.
  FMoving = InCaption(event->position().toPoint());
  FGrab = event->position().toPoint();
  QFrame::mousePressEvent(event);
}

void TMyJvSizeablePanel::mouseMoveEvent(QMouseEvent* event) {
  // Keeps the grabbed spot under the pointer: grabbed at (30, 8), a move to (40, 10) shifts the
  // panel by (10, 2).
  if (FMoving && (event->buttons() & Qt::LeftButton)) move(mapToParent(event->position().toPoint() - FGrab));
  QFrame::mouseMoveEvent(event);
}

// --- TBenchForm

TBenchForm::TBenchForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Benchmark"));
  auto* bar = new QToolBar(this);
  QAction* close = bar->addAction(shared::LanguageText(7920, "&Fermer"));
  connect(close, &QAction::triggered, this, &QDialog::accept);
  bar->addAction(shared::LanguageText(7921, "&Tout effacer"));
  bar->addWidget(new QLineEdit(this));
  bar->addWidget(new QCheckBox(shared::LanguageText(7922, "Filtrer :"), this));
  auto* mode = new QComboBox(this);
  mode->addItems({shared::LanguageText(7923, "et"), shared::LanguageText(7924, "ou")});
  mode->setCurrentIndex(1);
  bar->addWidget(mode);
  auto* grid = new QTableWidget(0, 5, this);
  // The grid is named so it can be found with findChild; it starts with no rows and five columns.
  grid->setObjectName(QStringLiteral("Grid"));
  grid->setHorizontalHeaderLabels({shared::LanguageText(7925, "Date"), shared::LanguageText(7926, "Opération"),
                                   shared::LanguageText(7927, "Début"), shared::LanguageText(7928, "Fin"),
                                   shared::LanguageText(7929, "Durée")});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addWidget(grid);
  resize(600, 400);
}

} // namespace zelvane::app
