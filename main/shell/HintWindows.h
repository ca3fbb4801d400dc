#pragma once
// The hint window of the workbook cells: a title "Informations :" over the text, sized to the text
// (tabs expanded, words wrapped), kept while the mouse stays over its cell.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace zelvane::app {

class TDefHintWindow : public QWidget {
public:
  explicit TDefHintWindow(QWidget* parent = nullptr);
  // The size the text needs within `maxWidth`, title line included.
  QSize CalcHintRect(int maxWidth, const QString& text) const;
  // Shows `text` near `at` (screen); `cursorRect` (screen) is the area that keeps it.
  void ActivateHint(const QPoint& at, const QString& text, const QRect& cursorRect);
  // Hides the window once the mouse has left its area.
  void MouseAt(const QPoint& global);
  const QString& Text() const { return FText; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString FText;
  QRect FCursorRect;
};

} // namespace zelvane::app
