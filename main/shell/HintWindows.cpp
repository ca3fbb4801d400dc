#include "main/shell/HintWindows.h"

#include "platform/sheet/view/BookView.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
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

// The text measured in a rectangle (0, 0, maxWidth, 0): words wrapped, tabs of 20 characters.
QRect MeasureText(const QFont& font, int maxWidth, const QString& text) {
  const QFontMetrics metrics(font);
  return metrics.boundingRect(QRect(0, 0, maxWidth, 0), TextFlags(), text, kTabLength * metrics.averageCharWidth());
}

void DrawHintText(QPainter& painter, const QRectF& area, const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignTop) {
  QTextOption option(Qt::AlignLeft | align);
  option.setWrapMode(QTextOption::WordWrap);
  option.setTabStopDistance(kTabLength * QFontMetrics(font).averageCharWidth());
  painter.setFont(font);
  painter.drawText(area, text, option);
}
} // namespace

QColor ChartHintColor() { return QColor(197, 220, 245); }

TChartHintKind ChartHintWindowKind(bool detailWindowOpen, bool workingCapitalHover) {
  return !detailWindowOpen && workingCapitalHover ? TChartHintKind::WorkingCapital : TChartHintKind::Chart;
}

bool& WorkingCapitalHover() {
  static bool hover = false;
  return hover;
}

// ------------------------------------------------------------------------------------------------

THintWindowBase::THintWindowBase(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void THintWindowBase::Place(QPoint origin, const QPoint& anchor, const QSize& size) {
  const QScreen* screen = QGuiApplication::screenAt(anchor);
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  origin.setX(std::max(area.left(), std::min(origin.x(), area.right() - size.width())));
  if (origin.y() + size.height() > area.bottom()) origin.setY(std::max(area.top(), anchor.y() - size.height() - 4));
  setGeometry(QRect(origin, size));
  show();
  update();
}

void THintWindowBase::ActivateHint(const QPoint& at, const QString& text, const QRect& cursorRect) {
  FText = text;
  FCursorRect = cursorRect;
  const QScreen* screen = QGuiApplication::screenAt(at);
  const int width = screen ? screen->availableGeometry().width() : 1024;
  Place(at + QPoint(0, 20), at, CalcHintRect(std::max(width / 2, 200), text));
}

void THintWindowBase::ActivateHintAt(const QPoint& origin, const QString& text, const QRect& cursorRect) {
  FText = text;
  FCursorRect = cursorRect;
  const QScreen* screen = QGuiApplication::screenAt(origin);
  const int width = screen ? screen->availableGeometry().width() : 1024;
  Place(origin, origin, CalcHintRect(std::max(width / 2, 200), text));
}

void THintWindowBase::MouseAt(const QPoint& global) {
  if (isVisible() && !FCursorRect.contains(global)) hide();
}

// ------------------------------------------------------------------------------------------------

TDefHintWindow::TDefHintWindow(QWidget* parent) : THintWindowBase(parent) { setObjectName(QStringLiteral("TDefHintWindow")); }

QString TDefHintWindow::Title() { return shared::LanguageText(9658, "Informations :"); }

QSize TDefHintWindow::CalcHintRect(int maxWidth, const QString& text) const {
  const QRect r = MeasureText(HintFont(), maxWidth, text);
  const int title = QFontMetrics(HintFont(true)).horizontalAdvance(u' ' + Title() + u' ');
  return QSize(std::max(r.width() + 6, title) + 4, r.height() + 2 + kTitleHeight);
}

void TDefHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(QColor(0, 0, 0x80));
  QFont title = HintFont(true);
  title.setUnderline(true);
  painter.setFont(title);
  painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Title());
  painter.setPen(palette().color(QPalette::ToolTipText));
  DrawHintText(painter, QRectF(rect().adjusted(2, kTitleHeight, -2, 0)), FText, HintFont());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ------------------------------------------------------------------------------------------------

TChartHintWindow::TChartHintWindow(QWidget* parent) : THintWindowBase(parent) { setObjectName(QStringLiteral("TChartHintWindow")); }

QSize TChartHintWindow::CalcHintRect(int maxWidth, const QString& text) const {
  const QRect r = MeasureText(HintFont(), maxWidth, text);
  return QSize(r.width() + 6, r.height() + 2);
}

void TChartHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ChartHintColor());
  painter.setPen(palette().color(QPalette::ToolTipText));
  DrawHintText(painter, QRectF(rect().adjusted(2, 1, -2, 0)), FText, HintFont());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ------------------------------------------------------------------------------------------------

TBFRHHintWindow::TBFRHHintWindow(QWidget* parent) : THintWindowBase(parent) { setObjectName(QStringLiteral("TBFRHHintWindow")); }

QString TBFRHHintWindow::ClickInvitation() {
  return shared::LanguageText(7919, "Cliquez sur le BFRH dans le graphique pour afficher plus de détails...");
}

QSize TBFRHHintWindow::CalcHintRect(int maxWidth, const QString& text) const {
  const QRect r = MeasureText(font(), maxWidth, text);
  QFont bold = font();
  bold.setBold(true);
  const int invitation = QFontMetrics(bold).horizontalAdvance(shared::LanguageText(7960, " Cliquer sur le BFRH pour afficher plus de détails"));
  return QSize(std::max(r.width() + 6, invitation) + 4, r.height() + 2 + 27);
}

void TBFRHHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ChartHintColor());
  painter.setPen(palette().color(QPalette::ToolTipText));
  DrawHintText(painter, QRectF(rect().adjusted(2, 0, 0, 0)), FText, font());
  // Two text heights lower, at the bottom: the invitation to click, in green bold.
  QFont bold = font();
  bold.setBold(true);
  painter.setPen(QColor(0, 0x80, 0));
  DrawHintText(painter, QRectF(rect().adjusted(2, 2 * QFontMetrics(font()).height(), 0, 0)), ClickInvitation(), bold, Qt::AlignBottom);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

int HintPauseOver(const QWidget* widget) {
  for (const QObject* o = widget; o; o = o->parent())
    if (qobject_cast<const sheet::view::TBookView*>(o) || o->inherits("zelvane::chart::TChart")) return kHintPause;
  return -1;
}

namespace {
class THintPauseStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay)
      if (const int pause = HintPauseOver(widget); pause >= 0) return pause;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};
} // namespace

void InstallHintPauses() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !dynamic_cast<THintPauseStyle*>(QApplication::style()))
    QApplication::setStyle(new THintPauseStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace zelvane::app
