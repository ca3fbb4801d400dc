#pragma once
// A header of movable sections whose captions span several lines (split at "|"), drawn by the
// control; each section keeps the item it stands for wherever the user drags it.
#include <QHeaderView>
#include <QStringList>

#include <vector>

class QStandardItemModel;

namespace zelvane::analysis::forms {

class TNewHeaderControl : public QHeaderView {
  Q_OBJECT
public:
  explicit TNewHeaderControl(QWidget* parent = nullptr);

  void SetSections(const QStringList& captions, int width);
  // The item shown at each position, left to right.
  std::vector<int> Order() const;

  // The lines of a caption: split at every "|", the text after the last "|" only when not empty.
  static QStringList CaptionLines(const QString& caption);
  // The tops of n lines of height h spread evenly over a rectangle of `height` from `top`.
  static std::vector<int> LineTops(int top, int height, int n, int h);
  // Tall enough for the longest caption.
  QSize sizeHint() const override;
  // The section being dragged, -1 when none: drawn on blue with its caption in bold yellow.
  int DraggedSection() const { return FDragged; }

signals:
  // A drag moved a section from one position to another.
  void SwapColumns(int col1, int col2);

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QStandardItemModel* FModel;
  int FLines = 1;
  int FPressed = -1;
  int FDragged = -1;
};

} // namespace zelvane::analysis::forms
