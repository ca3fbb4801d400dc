#include "expert/app/EscapeWatch.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace zelvane::expert {

TEscapeWatch::TEscapeWatch(bool counts) : FCounts(counts) {
  if (FCounts && qApp) qApp->installEventFilter(this);
}

TEscapeWatch::~TEscapeWatch() {
  if (FCounts && qApp) qApp->removeEventFilter(this);
}

bool TEscapeWatch::Pressed() {
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  const bool pressed = FPressed;
  FPressed = false;
  return pressed;
}

bool TEscapeWatch::eventFilter(QObject* watched, QEvent* event) {
  // Only noted: the press still goes where it was sent.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) FPressed = true;
  return QObject::eventFilter(watched, event);
}

} // namespace zelvane::expert
