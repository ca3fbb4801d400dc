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
constexpr int kSousPointeur = 20; // below the mouse pointer's picture
// The box with rounded corners and the tail over its left end, in a window of size `taille`.
QPainterPath Forme(const QSize& taille) {
  QPainterPath forme;
  forme.addRoundedRect(QRectF(0.5, kQueue + 0.5, taille.width() - 1.0, taille.height() - kQueue - 1.0), kRayon, kRayon);
  QPainterPath queue;
  queue.moveTo(kQueue + 0.5, 0.5);
  queue.lineTo(kQueue + 0.5, kQueue + 2.5);
  queue.lineTo(2 * kQueue + 4.5, kQueue + 2.5);
  queue.closeSubpath();
  return forme.united(queue);
}
QRect RectTexte(const QString& texte, const QFont& police) {
  return QFontMetrics(police).boundingRect(QRect(0, 0, kLargeurMax, 10000), Qt::TextWordWrap | Qt::AlignLeft, texte);
}
} // namespace

THintWindow::THintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
  setObjectName(QStringLiteral("THintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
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
  // Below the mouse pointer, never under it (the widget below would see the mouse leave), the
  // tail at the box's left; kept on the screen.
  QPoint coin(pointe.x() - kQueue, pointe.y() + kSousPointeur);
  if (const QScreen* s = QGuiApplication::screenAt(pointe)) {
    const QRect g = s->availableGeometry();
    coin.setX(std::clamp(coin.x(), g.left(), std::max(g.left(), g.right() - taille.width())));
    if (coin.y() + taille.height() > g.bottom()) coin.setY(std::max(g.top(), pointe.y() - taille.height() - 4)); // above it
  }
  setGeometry(QRect(coin, taille));
  // The window takes the balloon's shape (no compositor needed for the corners and the tail).
  setMask(QRegion(Forme(taille).toFillPolygon().toPolygon(), Qt::WindingFill));
  show();
  raise();
  update();
}

void THintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF boite(0.5, kQueue + 0.5, width() - 1.0, height() - kQueue - 1.0);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(FFond);
  p.drawPath(Forme(size()));
  p.setPen(Qt::black);
  p.setFont(font());
  p.drawText(boite.toRect().adjusted(kMarge + 1, kMarge, -kMarge, -kMarge), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, FTexte);
}

} // namespace zelvane::ui
