/*
 * A horizontal header whose sections the user can drag into a new order, each section keeping its
 * logical index. SetSections fills an owned item model and records the most lines any caption has;
 * sizeHint turns that count into height. The mouse handlers track the pressed section so that
 * paintSection highlights it once a drag starts. Each move is passed on as SwapColumns with the
 * old and new visual positions.
 */
#include "main/analysis/forms/NewHeaderControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

#include <algorithm>

namespace zelvane::analysis::forms {

TNewHeaderControl::TNewHeaderControl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), FModel(new QStandardItemModel(this)) {
  setModel(FModel);
  setSectionsMovable(true);
  // Fixed sizing keeps every section at the width SetSections gives.
  setSectionResizeMode(QHeaderView::Fixed);
  setHighlightSections(true);
  connect(this, &QHeaderView::sectionMoved, this, [this](int, int from, int to) { emit SwapColumns(from, to); });
}

void TNewHeaderControl::SetSections(const QStringList& captions, int width) {
  // Clearing first drops the captions and column count of any earlier call.
  FModel->clear();
  FModel->setColumnCount(int(captions.size()));
  FLines = 1;
  for (int i = 0; i < captions.size(); ++i) {
    FModel->setHeaderData(i, Qt::Horizontal, captions[i]);
    resizeSection(i, width);
    FLines = std::max(FLines, int(CaptionLines(captions[i]).size()));
  }
  updateGeometry();
}

std::vector<int> TNewHeaderControl::Order() const {
  std::vector<int> order;
  // Maps each visual position to a logical index: dragging section 2 to the front of three
  // sections gives {2, 0, 1}.
  for (int visual = 0; visual < count(); ++visual) order.push_back(logicalIndex(visual));
  return order;
}

QStringList TNewHeaderControl::CaptionLines(const QString& caption) {
  QStringList lines = caption.split(u'|');
  // "A|B|" gives {A, B}. An empty caption splits into one empty string, which this removes,
  // leaving no line.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

std::vector<int> TNewHeaderControl::LineTops(int top, int height, int n, int h) {
  std::vector<int> tops;
  if (n <= 0) return tops;
  // The spare height is shared among n + 1 gaps: with height 50, two lines of 10 give gap = 30 / 3
  // = 10, so the tops are top + 10 and top + 30. Lines taller than the section make the gap
  // negative.
  const int gap = (height - n * h) / (n + 1);
  for (int k = 0; k < n; ++k) tops.push_back(top + gap + k * (gap + h));
  return tops;
}

QSize TNewHeaderControl::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  // One extra line of height is added as margin: two-line captions with a 15-pixel font ask for 45
  // pixels.
  size.setHeight(std::max(size.height(), (FLines + 1) * fontMetrics().height()));
  return size;
}

void TNewHeaderControl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  const bool dragged = logicalIndex == FDragged;
  painter->fillRect(rect, dragged ? QColor(Qt::blue) : palette().button().color());
  painter->setPen(palette().mid().color());
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  QFont font = painter->font();
  font.setBold(dragged);
  painter->setFont(font);
  painter->setPen(dragged ? QColor(Qt::yellow) : palette().buttonText().color());
  const QStringList lines = CaptionLines(FModel->headerData(logicalIndex, Qt::Horizontal).toString());
  const QFontMetrics metrics(font);
  // With no lines h is 0, so LineTops returns nothing and nothing is drawn.
  const int h = lines.isEmpty() ? 0 : metrics.height();
  const std::vector<int> tops = LineTops(rect.top(), rect.height(), int(lines.size()), h);
  for (int k = 0; k < int(lines.size()); ++k) {
    const int x = rect.left() + (rect.width() - metrics.horizontalAdvance(lines[k])) / 2;
    painter->drawText(QPoint(x, tops[std::size_t(k)] + metrics.ascent()), lines[k]);
  }
  painter->restore();
}

void TNewHeaderControl::mousePressEvent(QMouseEvent* event) {
  // Only a left press records a section; any other button resets it to -1, so no drag highlight
  // can start.
  FPressed = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
  QHeaderView::mousePressEvent(event);
}

void TNewHeaderControl::mouseMoveEvent(QMouseEvent* event) {
  // The highlight starts on the first move with the left button held; the FDragged check avoids
  // repainting on every later move.
  if (FPressed >= 0 && (event->buttons() & Qt::LeftButton) && FDragged != FPressed) {
    FDragged = FPressed;
    viewport()->update();
  }
  QHeaderView::mouseMoveEvent(event);
}

void TNewHeaderControl::mouseReleaseEvent(QMouseEvent* event) {
  // Release clears both indexes and repaints so the highlight goes away.
  FPressed = FDragged = -1;
  QHeaderView::mouseReleaseEvent(event);
  viewport()->update();
}

} // namespace zelvane::analysis::forms
