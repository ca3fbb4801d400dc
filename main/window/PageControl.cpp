#include "main/window/PageControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QWheelEvent>

namespace zelvane::app {

namespace {

class TPageTabBar : public QTabBar {
public:
  TPageTabBar(TPageControl* owner) : QTabBar(owner), FOwner(owner) {}

protected:
  void mousePressEvent(QMouseEvent* event) override {
    const int index = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    if (index < 0 || index == currentIndex() || !isTabEnabled(index)) QTabBar::mousePressEvent(event);
    else if (!FOwner->UserChange([&] { QTabBar::mousePressEvent(event); })) event->accept();
  }
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (!FOwner->UserChange([&] { QTabBar::keyPressEvent(event); })) event->accept();
      break;
    default: QTabBar::keyPressEvent(event);
    }
  }
  void wheelEvent(QWheelEvent* event) override {
    if (!FOwner->UserChange([&] { QTabBar::wheelEvent(event); })) event->accept();
  }

private:
  TPageControl* FOwner;
};

} // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
  setTabBar(new TPageTabBar(this));
  FPages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
  FBeside = new QSplitter(Qt::Horizontal, this);
  FBeside->setObjectName(QStringLiteral("PagesAndPanes"));
  FBeside->setChildrenCollapsible(false);
  FBeside->addWidget(FPages);
  FBeside->setStretchFactor(0, 1);
  FPages->installEventFilter(this);
}

// QTabWidget's own layout would put its stack over the page area (inside the splitter now) and
// repaint the whole control at each request; these events are laid out here instead.
bool TPageControl::event(QEvent* event) {
  if (event->type() != QEvent::LayoutRequest) return QTabWidget::event(event);
  LayOut();
  return QWidget::event(event);
}

void TPageControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TPageControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LayOut();
}

void TPageControl::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) LayOut();
  QWidget::changeEvent(event);
}

// The strip, the corner widgets, the frame and the splitter where the style puts them; only what
// moved is placed again.
void TPageControl::LayOut() {
  if (!isVisible()) return; // laid out when shown
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  const auto place = [&](QWidget* widget, QStyle::SubElement element) {
    const QRect r = style()->subElementRect(element, &option, this);
    if (widget && widget->geometry() != r) widget->setGeometry(r);
  };
  place(tabBar(), QStyle::SE_TabWidgetTabBar);
  place(cornerWidget(Qt::TopLeftCorner), QStyle::SE_TabWidgetLeftCorner);
  place(cornerWidget(Qt::TopRightCorner), QStyle::SE_TabWidgetRightCorner);
  place(FBeside, QStyle::SE_TabWidgetTabContents);
  const QRect frame = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
  if (frame != FFrame) {
    update(FFrame.united(frame));
    FFrame = frame;
  }
  updateGeometry();
}

void TPageControl::paintEvent(QPaintEvent* event) {
  if (documentMode()) return QTabWidget::paintEvent(event);
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  option.rect = FFrame;
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

// A tab inserted, removed, shown, hidden or renamed: QTabWidget places its stack over the page area
// again, within the splitter; the splitter puts it back before anything is painted.
bool TPageControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FPages && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) PutPagesBack();
  return QTabWidget::eventFilter(watched, event);
}

void TPageControl::PutPagesBack() {
  const QRect inside = FBeside->contentsRect();
  if (FPuttingBack || (FPages->pos() == inside.topLeft() && FPages->height() == inside.height())) return;
  FPuttingBack = true;
  LayOut();
  // A resize lays the splitter's children out again without asking this widget for a new layout.
  QResizeEvent resize(FBeside->size(), FBeside->size());
  QCoreApplication::sendEvent(FBeside, &resize);
  FPuttingBack = false;
}

bool TPageControl::UserChange(const std::function<void()>& change) {
  const int before = currentIndex();
  if (Changing && !Changing()) return false;
  change();
  if (Change) Change(currentIndex() != before);
  return true;
}

bool TPageControl::RequestPage(int index) {
  return UserChange([&] { setCurrentIndex(index); });
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
  const bool pageKey = (event->modifiers() & Qt::ControlModifier) &&
                       (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp ||
                        event->key() == Qt::Key_PageDown);
  if (!pageKey) QTabWidget::keyPressEvent(event);
  else if (!UserChange([&] { QTabWidget::keyPressEvent(event); })) event->accept();
}

} // namespace zelvane::app
