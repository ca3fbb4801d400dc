#pragma once
// Escape presses while the note is written, for a walk the user may stop between concepts.
#include <QObject>

namespace zelvane::expert {

class TEscapeWatch : public QObject {
public:
  // Watches the application's key presses for its lifetime when `counts`; otherwise Escape is
  // never reported.
  explicit TEscapeWatch(bool counts);
  ~TEscapeWatch() override;

  // Lets the queue run, the user's input included (requests of other programs wait), and tells
  // whether Escape was pressed since the previous call.
  bool Pressed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool FCounts;
  bool FPressed = false;
};

} // namespace zelvane::expert
