#include "main/window/PageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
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

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TPageTabBar(this)); }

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
