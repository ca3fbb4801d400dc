#include "main/window/PageControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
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
  FBeside = new QSplitter(Qt::Horizontal, this);
  FBeside->setObjectName(QStringLiteral("PagesAndPanes"));
  FBeside->setChildrenCollapsible(false);
  FBeside->addWidget(findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly));
  FBeside->setStretchFactor(0, 1);
}

bool TPageControl::event(QEvent* event) {
  const bool done = QTabWidget::event(event);
  switch (event->type()) {
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::LayoutRequest:
  case QEvent::StyleChange:
  case QEvent::FontChange: PlaceBeside(); break;
  default: break;
  }
  return done;
}

void TPageControl::tabInserted(int index) {
  QTabWidget::tabInserted(index);
  PlaceBeside();
}

void TPageControl::tabRemoved(int index) {
  QTabWidget::tabRemoved(index);
  PlaceBeside();
}

// The tab widget lays its page stack out over the page area; the splitter takes that place and
// lays the stack out again inside it.
void TPageControl::PlaceBeside() {
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  const QRect place = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
  if (FBeside->geometry() != place) FBeside->setGeometry(place);
  // A resize lays the splitter's children out again without asking this widget for a new layout
  // (refresh() would, and each layout here moves the stack again: a loop of repaints).
  QResizeEvent resize(FBeside->size(), FBeside->size());
  QCoreApplication::sendEvent(FBeside, &resize);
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
