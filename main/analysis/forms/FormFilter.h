#pragma once
// "Screen Filter": a round magnifying lens over a snapshot of the screen taken when it opens;
// dragged anywhere, keypad + and - change the magnification (Ctrl: the size), F6 closes it.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace zelvane::analysis::forms {

class TFormFilter : public QWidget {
  Q_OBJECT
public:
  explicit TFormFilter(const QPixmap& snapshot = QPixmap());
  // F6: opens the lens when there is none, else closes it.
  static void Toggle();
  static TFormFilter* Instance();

  int Magnification() const { return FMagnification; }
  int SizeFactor() const { return FSizeFactor; }
  void StepMagnification(int step);
  void StepSize(int step);
  // The snapshot area shown: a quarter in from the window's corner, window size / magnification.
  QRect SourceRect() const;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void Resize();

  QPixmap FSnapshot;
  int FMagnification = 2, FSizeFactor = 2;
  QPoint FDragOffset;
};

} // namespace zelvane::analysis::forms
