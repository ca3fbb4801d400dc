#pragma once
// A window docked in a side pane of the main window: its caption strip with a close button above
// the content. Closing only hides it; the owner decides what the pane shows next.
#include <QFrame>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zelvane::app {

class TSidePaneWindow : public QFrame {
  Q_OBJECT
public:
  TSidePaneWindow(const QString& caption, QWidget* parent = nullptr);
  QString Caption() const;
  void SetCaption(const QString& caption);
  // Where derived windows lay out their controls.
  QVBoxLayout* Content() const { return FContent; }
  QToolButton* CloseButton() const { return FClose; }

signals:
  // The close button (the window's `FormClose`).
  void Closed();

private:
  QLabel* FCaption;
  QToolButton* FClose;
  QVBoxLayout* FContent;
};

} // namespace zelvane::app
