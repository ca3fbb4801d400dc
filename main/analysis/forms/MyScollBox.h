#pragma once
// A scroll area that reports each scroll before it happens; a handler can hold it back.
#include <QScrollArea>

namespace zelvane::analysis::forms {

class TMyScollBox : public QScrollArea {
  Q_OBJECT
public:
  explicit TMyScollBox(QWidget* parent = nullptr);
  // Scrolls the horizontal bar by `delta` pixels (the other boxes that follow one of them).
  void ScrollByX(int delta);
  int LastX = 0;

signals:
  // Before the box scrolls to `value`; set `dontScroll` to keep it where it is.
  void OnHScroll(int value, bool& dontScroll);
  void OnVScroll(int value, bool& dontScroll);

protected:
  void scrollContentsBy(int dx, int dy) override;

private:
  bool FReporting = false;
};

} // namespace zelvane::analysis::forms
