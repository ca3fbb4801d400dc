#pragma once
// The main window's tab strip: a change the user asks for (click, keys, wheel) is first put to
// `Changing`, which may refuse it; `Change` follows every allowed attempt, saying whether the page
// really changed. Changes the program makes go straight through.
#include <QTabWidget>
#include <functional>

class QSplitter;

namespace zelvane::app {

class TPageControl : public QTabWidget {
  Q_OBJECT
public:
  explicit TPageControl(QWidget* parent = nullptr);
  std::function<bool()> Changing;
  std::function<void(bool changed)> Change;
  // Runs a change the user asked for through `Changing` and `Change`; false when refused.
  bool UserChange(const std::function<void()>& change);
  // The user picks the page at `index`.
  bool RequestPage(int index);
  // The splitter below the strip: the pages first, then whatever is added beside them.
  QSplitter* Beside() const { return FBeside; }

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void tabInserted(int index) override;
  void tabRemoved(int index) override;

private:
  void PlaceBeside();
  QSplitter* FBeside;
};

} // namespace zelvane::app
