#include "expert/app/Notebook.h"

#include <QPainter>
#include <QStyleOptionTab>

namespace zelvane::expert {

void TNotebookTabs::paintEvent(QPaintEvent* event) {
  QTabBar::paintEvent(event);
  QPainter p(this);
  for (int i = 0; i < count(); ++i) {
    const QColor c = tabData(i).value<QColor>();
    if (!c.isValid() || i == currentIndex()) continue;
    QStyleOptionTab option;
    initStyleOption(&option, i);
    p.fillRect(tabRect(i).adjusted(2, 2, -2, -1), c);
    style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &p, this);
  }
}

TNotebook::TNotebook(QWidget* parent) : QTabWidget(parent) { setTabBar(new TNotebookTabs(this)); }

void TNotebook::Colorie(int quittee, int entree) {
  if (quittee >= 0 && quittee != entree) tabBar()->setTabData(quittee, TNotebookTabs::kQuittee);
  if (entree >= 0) tabBar()->setTabData(entree, QVariant());
  tabBar()->update();
}

} // namespace zelvane::expert
