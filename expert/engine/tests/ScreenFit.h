#pragma once
// Whether a window of the expert program fits a 1366 x 768 screen: it can be made that small,
// it is shown no larger, and every button it shows lies inside it (in a scrolled part, inside
// what can be scrolled to).
#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QWidget>
#include <gtest/gtest.h>

namespace zelvane::expert::testing {

inline constexpr int kScreenWidth = 1366, kScreenHeight = 768;

inline void ExpectFitsScreen(QWidget* w, const QString& name) {
  ASSERT_NE(w, nullptr) << name.toStdString();
  w->show();
  QApplication::processEvents();
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  EXPECT_LE(least.width(), kScreenWidth) << name.toStdString();
  EXPECT_LE(least.height(), kScreenHeight) << name.toStdString();
  EXPECT_LE(w->width(), kScreenWidth) << name.toStdString();
  EXPECT_LE(w->height(), kScreenHeight) << name.toStdString();
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(w) || b->window() != w) continue;
    QWidget* room = w;
    for (QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget()) {
        room = area->widget();
        break;
      }
    const QRect r(b->mapTo(room, QPoint(0, 0)), b->size());
    EXPECT_TRUE(room->rect().contains(r)) << name.toStdString() << " : " << b->text().toStdString() << " at " << r.x() << "," << r.y()
                                          << " " << r.width() << "x" << r.height() << " in " << room->width() << "x" << room->height();
  }
}

} // namespace zelvane::expert::testing
