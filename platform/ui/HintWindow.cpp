#include "platform/ui/HintWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace zelvane::ui {

namespace {
constexpr int kMarge = 6;      // text to box edge
constexpr int kQueue = 8;      // height of the tail
constexpr int kRayon = 6;      // box corners
constexpr int kLargeurMax = 420; // longer texts wrap
QRect RectTexte(const QString& texte, const QFont& police) {
  return QFontMetrics(police).boundingRect(QRect(0, 0, kLargeurMax, 10000), Qt::TextWordWrap | Qt::AlignLeft, texte);
}
} // namespace

THintWindow::THintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("THintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize THintWindow::Taille(const QString& texte, const QFont& police) {
  const QRect r = RectTexte(texte, police);
  return {r.width() + 2 * kMarge + 2, r.height() + 2 * kMarge + kQueue + 2};
}

void THintWindow::Affiche(const QString& texte, const QPoint& pointe, const QFont& police, const QColor& fond) {
  FTexte = texte;
  FFond = fond;
  setFont(police);
  const QSize taille = Taille(texte, police);
  // Below the mouse, the tail at the box's left; kept on the screen.
  QPoint coin(pointe.x() - kQueue, pointe.y() + 2);
  if (const QScreen* s = QGuiApplication::screenAt(pointe)) {
    const QRect g = s->availableGeometry();
    coin.setX(std::clamp(coin.x(), g.left(), std::max(g.left(), g.right() - taille.width())));
    coin.setY(std::min(coin.y(), std::max(g.top(), g.bottom() - taille.height())));
  }
  setGeometry(QRect(coin, taille));
  show();
  raise();
  update();
}

void THintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF boite(0.5, kQueue + 0.5, width() - 1.0, height() - kQueue - 1.0);
  QPainterPath forme;
  forme.addRoundedRect(boite, kRayon, kRayon);
  QPainterPath queue;
  queue.moveTo(kQueue + 0.5, 0.5);
  queue.lineTo(kQueue + 0.5, kQueue + 2.5);
  queue.lineTo(2 * kQueue + 4.5, kQueue + 2.5);
  queue.closeSubpath();
  forme = forme.united(queue);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(FFond);
  p.drawPath(forme);
  p.setPen(Qt::black);
  p.setFont(font());
  p.drawText(boite.toRect().adjusted(kMarge + 1, kMarge, -kMarge, -kMarge), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, FTexte);
}

} // namespace zelvane::ui
