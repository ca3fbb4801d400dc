#pragma once
// The shell's own controls: a gradient push button used as a colour swatch, the two-thumb range
// slider, a panel that reports the mouse entering and leaving, and a movable sizeable panel.
#include "main/shell/ZoomlerModel.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QTimer>

namespace zelvane::app {

enum TGradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };
enum TTextStyle { tsNormal, tsRaised, tsInset };
enum TShadeType { stLight, stHeavy };

class TGradButton : public QAbstractButton {
  Q_OBJECT
public:
  explicit TGradButton(QWidget* parent = nullptr);
  QColor BeginColor() const { return FBegin; }
  QColor EndColor() const { return FEnd; }
  void SetBeginColor(const QColor& c);
  void SetEndColor(const QColor& c);
  int BtnFrameSize() const { return FFrame; }
  // Taken only when at most half the width less 5 and half the height less 5.
  void SetBtnFrameSize(int size);
  void SetGradientStyle(TGradientStyle style);
  void SetTextStyle(TTextStyle style);
  void SetTextShadeType(TShadeType type);
  bool SwapColors = true;
  bool ShowFocus = true;
  // The colour of the band or ring i of n.
  QColor GradientColor(int i, int n) const;

signals:
  void MouseEnter();
  void MouseLeave();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QColor FBegin{0x00, 0x00, 0x80}, FEnd{0x00, 0xFF, 0xFF};
  QColor FBtnHilite, FBtnShadow, FTxtHilite, FTxtShadow;
  int FFrame = 1;
  TGradientStyle FStyle = gsVertCenter;
  TTextStyle FTextStyle = tsRaised;
  TShadeType FShade = stLight;
  bool FPressed = false;
};

class TZoomler : public QWidget {
  Q_OBJECT
public:
  explicit TZoomler(QWidget* parent = nullptr);
  TZoomlerModel& Model() { return FModel; }
  void SetOrientation(Qt::Orientation o);
  Qt::Orientation Orientation() const { return FOrientation; }

signals:
  void Scrolling(TZoomler* sender);
  void Zooming(TZoomler* sender);
  void Changed(TZoomler* sender);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  int Along(const QPoint& p) const { return FOrientation == Qt::Horizontal ? p.x() : p.y(); }
  int Across(const QPoint& p) const { return FOrientation == Qt::Horizontal ? p.y() : p.x(); }
  void Raise(TZoomlerModel::TEvent event);
  TZoomlerModel FModel;
  Qt::Orientation FOrientation = Qt::Horizontal;
  QTimer FRepeat;
  QPoint FPress;
};

class TMyPanel : public QFrame {
  Q_OBJECT
public:
  using QFrame::QFrame;
signals:
  void MouseEnter();
  // Only when the cursor is really outside (not on a control inside the panel).
  void MouseLeave();

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

// A panel the user moves by its top strip and sizes by its corner.
class TMyJvSizeablePanel : public QFrame {
  Q_OBJECT
public:
  explicit TMyJvSizeablePanel(QWidget* parent = nullptr);
  // The caption strip: less than 20 pixels below the top and more than 10 from the right edge.
  bool InCaption(const QPoint& p) const { return p.y() < 20 && p.x() < width() - 10; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QPoint FGrab;
  bool FMoving = false;
};

// The "Benchmark" window: an empty grid of timings.
class TBenchForm : public QDialog {
  Q_OBJECT
public:
  explicit TBenchForm(QWidget* parent = nullptr);
};

} // namespace zelvane::app
