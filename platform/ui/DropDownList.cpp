#include "platform/ui/DropDownList.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace zelvane::ui {

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent) {
  setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  setMaxVisibleItems(8);
}

void TDropDownList::showPopup() {
  // As wide as the longest entry, however narrow the box.
  view()->setMinimumWidth(view()->sizeHintForColumn(modelColumn()) + view()->verticalScrollBar()->sizeHint().width() + 8);
  QComboBox::showPopup();
  FOuverte = true;
}

void TDropDownList::hidePopup() {
  const bool ouverte = FOuverte;
  if (ouverte) {
    const QModelIndex premier = view()->indexAt(QPoint(1, 1));
    FPremierVisible = premier.isValid() ? premier.row() : 0;
  }
  FOuverte = false;
  QComboBox::hidePopup();
  if (!ouverte) return;
  // The choice's `activated` comes right after, in the same event; later ones are not from the list.
  FVientDeFermer = true;
  QMetaObject::invokeMethod(this, [this] { FVientDeFermer = false; }, Qt::QueuedConnection);
}

void TDropDownList::Redeploie(int premier) {
  showPopup();
  if (premier >= 0 && premier < count()) view()->scrollTo(model()->index(premier, modelColumn()), QAbstractItemView::PositionAtTop);
}

} // namespace zelvane::ui
