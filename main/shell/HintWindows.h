#pragma once
// The hint windows of the main window: the workbook cells' window (a title "Informations :" over
// the text), the charts' window (light blue) and the one shown over the chart element that opens
// the working-capital detail (the text, then a green invitation to click). Each is sized to its
// text (tabs expanded, words wrapped) and stays while the mouse keeps inside its area.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace zelvane::app {

class THintWindowBase : public QWidget {
public:
  explicit THintWindowBase(QWidget* parent = nullptr);
  // The size the text needs within `maxWidth`.
  virtual QSize CalcHintRect(int maxWidth, const QString& text) const = 0;
  // Shows `text` near the cursor at `at` (screen); `cursorRect` (screen) is the area that keeps it.
  void ActivateHint(const QPoint& at, const QString& text, const QRect& cursorRect);
  // Shows `text` with its top-left corner at `origin` (screen), kept inside the screen.
  void ActivateHintAt(const QPoint& origin, const QString& text, const QRect& cursorRect);
  // Hides the window once the mouse has left its area.
  void MouseAt(const QPoint& global);
  const QString& Text() const { return FText; }

protected:
  QString FText;
  QRect FCursorRect;

private:
  void Place(QPoint origin, const QPoint& anchor, const QSize& size);
};

class TDefHintWindow : public THintWindowBase {
public:
  explicit TDefHintWindow(QWidget* parent = nullptr);
  // The title line over the text, in the interface's language.
  static QString Title();
  QSize CalcHintRect(int maxWidth, const QString& text) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TChartHintWindow : public THintWindowBase {
public:
  explicit TChartHintWindow(QWidget* parent = nullptr);
  QSize CalcHintRect(int maxWidth, const QString& text) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TBFRHHintWindow : public THintWindowBase {
public:
  explicit TBFRHHintWindow(QWidget* parent = nullptr);
  QSize CalcHintRect(int maxWidth, const QString& text) const override;
  static QString ClickInvitation();

protected:
  void paintEvent(QPaintEvent* event) override;
};

// The background of the chart hints.
QColor ChartHintColor();

// Which window shows a chart's hint.
enum class TChartHintKind { Chart, WorkingCapital };
TChartHintKind ChartHintWindowKind(bool detailWindowOpen, bool workingCapitalHover);
// On while the mouse is over the chart element that opens the working-capital detail (the graph
// window sets it).
bool& WorkingCapitalHover();

// The pause before a hint over a workbook or a chart, in milliseconds. Between two hints Qt keeps
// its own short pause.
inline constexpr int kHintPause = 50;
// The pause before a hint over `widget` (or one of its parents): kHintPause over workbooks and
// charts, -1 (the platform's own) elsewhere.
int HintPauseOver(const QWidget* widget);
// The application's style answers the tool-tip pause with HintPauseOver; once is enough.
void InstallHintPauses();

} // namespace zelvane::app
