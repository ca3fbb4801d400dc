#include "main/window/DevelopmentControls.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace zelvane::app {

void ShowDevelopmentControls(QObject& window, bool makerSite) {
  for (const char* name : kDevelopmentControls) {
    const QString objectName = QString::fromLatin1(name);
    for (QAction* action : window.findChildren<QAction*>(objectName)) action->setVisible(makerSite);
    // A menu shows through its action.
    for (QMenu* menu : window.findChildren<QMenu*>(objectName)) menu->menuAction()->setVisible(makerSite);
    for (QWidget* widget : window.findChildren<QWidget*>(objectName))
      if (!qobject_cast<QMenu*>(widget)) widget->setVisible(makerSite);
  }
}

} // namespace zelvane::app
