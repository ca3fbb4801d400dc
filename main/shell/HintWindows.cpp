#include "main/shell/HintWindows.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace zelvane::app {

namespace {
constexpr int kTitleHeight = 15;
constexpr int kTabLength = 20; // in average character widths

QFont HintFont(bool bold = false) {
  QFont font;
  font.setPointSize(10);
  font.setBold(bold);
  return font;
}

int TextFlags() { return Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop; }
} // namespace

TDefHintWindow::TDefHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TDefHintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
}

QSize TDefHintWindow::CalcHintRect(int maxWidth, const QString& text) const {
  const QFontMetrics metrics(HintFont());
  const QRect r = metrics.boundingRect(QRect(0, 0, maxWidth, 0), TextFlags(), text, kTabLength * metrics.averageCharWidth());
  const int title = QFontMetrics(HintFont(true)).horizontalAdvance(QStringLiteral(" Information : "));
  return QSize(std::max(r.width() + 6, title) + 4, r.height() + 2 + kTitleHeight);
}

void TDefHintWindow::ActivateHint(const QPoint& at, const QString& text, const QRect& cursorRect) {
  FText = text;
  FCursorRect = cursorRect;
  const QScreen* screen = QGuiApplication::screenAt(at);
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QSize size = CalcHintRect(std::max(area.width() / 2, 200), text);
  QPoint origin = at + QPoint(0, 20);
  origin.setX(std::min(origin.x(), area.right() - size.width()));
  if (origin.y() + size.height() > area.bottom()) origin.setY(at.y() - size.height() - 4);
  setGeometry(QRect(origin, size));
  show();
  update();
}

void TDefHintWindow::MouseAt(const QPoint& global) {
  if (isVisible() && !FCursorRect.contains(global)) hide();
}

void TDefHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(QColor(0, 0, 0x80));
  QFont title = HintFont(true);
  title.setUnderline(true);
  painter.setFont(title);
  painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Informations :"));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setFont(HintFont());
  const QFontMetrics metrics(HintFont());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  option.setTabStopDistance(kTabLength * metrics.averageCharWidth());
  painter.drawText(QRectF(rect().adjusted(2, kTitleHeight, -2, 0)), FText, option);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zelvane::app
