#pragma once
// A layout that puts its items in a row and starts a new row when the next one does not fit, so that
// a tool bar narrower than its tools shows every tool whole on two or more rows.

#include <QLayout>
#include <QList>

namespace zelvane::ui {

class TFlowLayout : public QLayout {
public:
  explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 2);
  ~TFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  // Places the items in `rect` (only measures when `apply` is false); returns the height used.
  int Arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> FItems;
};

} // namespace zelvane::ui
