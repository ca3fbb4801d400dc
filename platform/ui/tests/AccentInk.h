#pragma once
// Reading the marks over capitals ("É", "Ü", "Ô") from a view's picture: their ink is the ink of a
// row with them less the ink of a row of the same capitals without them.
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTableWidget>
#include <QTreeWidget>

#include <vector>

namespace zelvane::ui::test {

inline const QString kMarkedCapitals = QStringLiteral("ÉÜÔÂÄÖ");
inline const QString kBareCapitals = QStringLiteral("EUOAAO");

inline int Ink(const QImage& image, const QRect& zone, const QColor& ground) {
  int n = 0;
  const QRect r = zone.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qAbs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) > 60;
  return n;
}

// The ink of a text drawn whole, on one line, unclipped.
inline int WholeInk(const QString& text, const QFont& font, const QColor& ground, const QColor& pen) {
  const QFontMetrics fm(font);
  QImage image(fm.horizontalAdvance(text) + 8, 2 * fm.height() + 8, QImage::Format_RGB32);
  image.fill(ground);
  {
    QPainter p(&image);
    p.setFont(font);
    p.setPen(pen);
    p.drawText(QPoint(4, 4 + fm.height()), text);
  }
  return Ink(image, image.rect(), ground);
}

// The marks' ink drawn whole in the view's font and colours.
inline int WholeMarksInk(const QAbstractItemView& view) {
  const QColor ground = view.palette().color(QPalette::Base), pen = view.palette().color(QPalette::Text);
  return WholeInk(kMarkedCapitals, view.font(), ground, pen) - WholeInk(kBareCapitals, view.font(), ground, pen);
}

// The marks' ink the view shows, its rows `marked` and `bare` holding the two texts, unselected;
// the ground is the bare row's colour at its right end.
inline int ShownMarksInk(QAbstractItemView& view, const QModelIndex& marked, const QModelIndex& bare) {
  const QImage image = view.viewport()->grab().toImage();
  const QRect row = view.visualRect(bare).intersected(image.rect());
  if (row.isEmpty()) return 0;
  const QColor ground = image.pixelColor(row.right() - 1, row.center().y());
  return Ink(image, view.visualRect(marked), ground) - Ink(image, view.visualRect(bare), ground);
}

struct TMarksRead {
  QString View;  // object name, else class name
  int Shown = 0; // the marks' ink the view shows
  int Whole = 0; // their ink drawn whole
  int RowHeight = 0;
};

// Puts a row of the marked capitals and one of the bare ones at the top of each list, tree and
// table shown in `window` (its widest column for a table) and reads the marks from each picture.
inline std::vector<TMarksRead> ReadMarksOfViews(QWidget& window, const QList<const QAbstractItemView*>& skip = {}) {
  std::vector<TMarksRead> reads;
  for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || view->viewport()->height() < 60 || skip.contains(view)) continue;
    int column = 0;
    if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
      for (int c = 1; c < tree->columnCount(); ++c)
        if (tree->columnWidth(c) > tree->columnWidth(column)) column = c;
      for (const QString& text : {kBareCapitals, kMarkedCapitals}) {
        auto* item = new QTreeWidgetItem;
        item->setText(column, text);
        tree->insertTopLevelItem(0, item);
      }
    } else if (auto* list = qobject_cast<QListWidget*>(view)) {
      list->insertItem(0, kBareCapitals);
      list->insertItem(0, kMarkedCapitals);
    } else if (auto* table = qobject_cast<QTableWidget*>(view); table && table->columnCount() > 0) {
      for (int c = 1; c < table->columnCount(); ++c)
        if (table->columnWidth(c) > table->columnWidth(column)) column = c;
      table->insertRow(0);
      table->insertRow(0);
      table->setItem(0, column, new QTableWidgetItem(kMarkedCapitals));
      table->setItem(1, column, new QTableWidgetItem(kBareCapitals));
    } else {
      continue;
    }
    view->clearSelection();
    view->setCurrentIndex(QModelIndex());
    view->scrollToTop();
    QApplication::processEvents();
    const QModelIndex marked = view->model()->index(0, column), bare = view->model()->index(1, column);
    reads.push_back({view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className()) : view->objectName(),
                     ShownMarksInk(*view, marked, bare), WholeMarksInk(*view), view->visualRect(marked).height()});
  }
  return reads;
}

} // namespace zelvane::ui::test
