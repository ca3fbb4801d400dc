#include "expert/app/Splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace zelvane::expert {

TSplash::TSplash(const QString& picture, int displayMs, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FPicture(picture) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(FPicture.isNull() ? QSize(420, 240) : FPicture.size());
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  if (displayMs > 0) QTimer::singleShot(displayMs, this, &QWidget::close);
}

void TSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!FPicture.isNull()) {
    p.drawPixmap(0, 0, FPicture);
    return;
  }
  // Without its picture the splash still names the program.
  p.fillRect(rect(), QColor(0, 0, 128));
  p.setPen(Qt::white);
  QFont f = font();
  f.setPointSize(20);
  f.setBold(true);
  p.setFont(f);
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("ZELVANE-Expert 7"));
}

void TSplash::mousePressEvent(QMouseEvent*) { close(); }

} // namespace zelvane::expert
