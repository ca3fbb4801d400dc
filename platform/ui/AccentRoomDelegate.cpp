/*
 * Installs one application-wide event filter that, as a list, tree or table is polished, swaps its
 * plain QStyledItemDelegate for TAccentRoomDelegate, whose size hint adds the height the marks
 * over capitals rise above the ascent. Filter() holds that filter behind a QPointer, so a second
 * install adds nothing and deleting the filter leaves the pointer null for a later install.
 */
#include "platform/ui/AccentRoomDelegate.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace zelvane::ui {

namespace {

class TAccentRoomFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Polish) return false;
    auto* view = qobject_cast<QAbstractItemView*>(watched);
    // Header views are item views too but are left alone; false always lets the polish go on.
    if (!view || qobject_cast<QHeaderView*>(view)) return false;
    const QAbstractItemDelegate* own = view->itemDelegate();
    // The type itself: a delegate class of the program's own need not declare a meta-object.
    if (own && typeid(*own) == typeid(QStyledItemDelegate)) {
      view->setItemDelegate(new TAccentRoomDelegate(view));
    }
    return false;
  }
};

} // namespace

QSize TAccentRoomDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const QFontMetricsF metrics(option.font);
  // Measured once per font: a long list asks for every row.
  static QString measured;
  static qreal overshoot = 0;
  if (option.font.key() != measured) {
    measured = option.font.key();
    // overshoot is how far the marks rise above the ascent, zero when they stay within it; it is
    // cached with the font key it was measured for.
    overshoot = std::max<qreal>(0, -metrics.tightBoundingRect(QStringLiteral("\u00C9\u00C4\u00D6\u00DC\u00C2")).top() - metrics.ascent());
  }
  size.setHeight(std::max(size.height(), int(std::ceil(metrics.height() + 2 * overshoot))));
  return size;
}

namespace {

QPointer<TAccentRoomFilter>& Filter() {
  static QPointer<TAccentRoomFilter> filter;
  return filter;
}

} // namespace

void InstallAccentRoom() {
  if (QCoreApplication* app = QCoreApplication::instance(); app && !Filter()) {
    Filter() = new TAccentRoomFilter(app);
    app->installEventFilter(Filter());
  }
}

void UninstallAccentRoom() { delete Filter().data(); }

} // namespace zelvane::ui
