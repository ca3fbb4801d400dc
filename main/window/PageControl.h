#pragma once
// The main window's tab strip: a change the user asks for (click, keys, wheel) is first put to
// `Changing`, which may refuse it; `Change` follows every allowed attempt, saying whether the page
// really changed. Changes the program makes go straight through.
// The pages lie in a splitter below the strip, beside whatever panes are added to it; the strip,
// the frame and the splitter are laid out here, not by QTabWidget, so that a layout asked for from
// inside a page moves nothing and repaints nothing when nothing changed.
#include <QTabWidget>
#include <functional>

class QSplitter;
class QStackedWidget;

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
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void LayOut();
  void PutPagesBack();
  QSplitter* FBeside;
  QStackedWidget* FPages;
  QRect FFrame;
  bool FPuttingBack = false;
};

} // namespace zelvane::app
