#pragma once
// The book view tests' fixture: a view shown on a book of its own, clicked on its cells.
#include "platform/sheet/view/tests/TestApp.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

namespace zelvane::sheet::view::test {

struct ViewFixture : ::testing::Test {
  TBook Book;
  std::unique_ptr<TBookView> View;
  void SetUp() override {
    test::App();
    View = std::make_unique<TBookView>();
    View->resize(640, 420);
    View->Attach(&Book);
    View->show();
    View->setFocus();
    QApplication::processEvents();
  }
  QWidget* Grid() const { return View->focusProxy(); }
  void Click(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false) {
    const QRect r = View->RangeRect(row, col, row, col);
    Click(r.center(), mods, twice);
  }
  void Click(QPoint viewPoint, Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false) {
    const QPoint p = Grid()->mapFrom(View.get(), viewPoint);
    QMouseEvent press(QEvent::MouseButtonPress, p, Grid()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(Grid(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Grid()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(Grid(), &release);
    if (twice) {
      QMouseEvent dbl(QEvent::MouseButtonDblClick, p, Grid()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
      QApplication::sendEvent(Grid(), &dbl);
    }
  }
};

} // namespace zelvane::sheet::view::test
