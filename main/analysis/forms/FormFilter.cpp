/*
 * Shows a round magnifying lens drawn from a snapshot of the screen taken when it opens, kept as a
 * single instance in a function-local QPointer. The widget deletes itself on close, and QPointer
 * clears itself when its object is destroyed. So Toggle and Instance see null after the lens
 * closes by any route. Magnification and size are each clamped to 1..7.
 */
#include "main/analysis/forms/FormFilter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

namespace zelvane::analysis::forms {

namespace {
QPointer<TFormFilter>& TheLens() {
  static QPointer<TFormFilter> lens;
  return lens;
}
} // namespace

TFormFilter* TFormFilter::Instance() { return TheLens(); }

void TFormFilter::Toggle() {
  if (TheLens()) {
    delete TheLens().data();
    return;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  // grabWindow(0) captures the whole primary screen. With no primary screen the pixmap is null,
  // and paintEvent draws only black and the rim.
  TheLens() = new TFormFilter(screen ? screen->grabWindow(0) : QPixmap());
  TheLens()->show();
}

TFormFilter::TFormFilter(const QPixmap& snapshot) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), FSnapshot(snapshot) {
  setObjectName(QStringLiteral("FormFilter"));
  setWindowTitle(QStringLiteral("Screen Filter"));
  setAttribute(Qt::WA_DeleteOnClose);
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  Resize();
}

void TFormFilter::Resize() {
  // The side is 100 px per size step: the default factor 2 gives a 200 × 200 window, and the range
  // is 100 to 700.
  const int side = FSizeFactor * 100;
  setFixedSize(side, side);
  setMask(QRegion(0, 0, side, side, QRegion::Ellipse));
  update();
}

void TFormFilter::StepMagnification(int step) {
  FMagnification = std::clamp(FMagnification + step, 1, 7);
  update();
}

void TFormFilter::StepSize(int step) {
  FSizeFactor = std::clamp(FSizeFactor + step, 1, 7);
  Resize();
}

QRect TFormFilter::SourceRect() const {
  // Example: a 200 px lens at (500, 300) with magnification 2 samples (550, 350, 100, 100), which
  // paintEvent stretches over the whole window.
  return QRect(x() + width() / 4, y() + height() / 4, width() / FMagnification, height() / FMagnification);
}

void TFormFilter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!FSnapshot.isNull()) {
    // SourceRect is in logical pixels and the snapshot in device pixels, hence the scaling.
    const qreal ratio = FSnapshot.devicePixelRatio();
    const QRect source = SourceRect();
    p.drawPixmap(rect(), FSnapshot, QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio));
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::yellow, 2));
  p.drawEllipse(rect().adjusted(1, 1, -2, -2));
  p.setPen(QPen(QColor(128, 128, 0), 1));
  p.drawEllipse(rect().adjusted(2, 2, -3, -3));
}

// Keeping the grab offset makes the lens follow the cursor without jumping to it.
void TFormFilter::mousePressEvent(QMouseEvent* e) { FDragOffset = e->globalPosition().toPoint() - pos(); }

void TFormFilter::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) {
    move(e->globalPosition().toPoint() - FDragOffset);
    update();
  }
}

void TFormFilter::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if (e->key() == Qt::Key_Plus) ctrl ? StepSize(1) : StepMagnification(1);
  else if (e->key() == Qt::Key_Minus) ctrl ? StepSize(-1) : StepMagnification(-1);
  else if (e->key() == Qt::Key_F6) Toggle();
  else QWidget::keyPressEvent(e);
}

} // namespace zelvane::analysis::forms
