#pragma once
// The question of the go-to window when the mosaic's current pane would change: replace the pane,
// leave for the target's own page, or cancel.
#include <QDialog>

namespace zelvane::reports::forms {

class TConfirmMosaiq : public QDialog {
  Q_OBJECT
public:
  enum TAnswer { Cancel = 0, Yes = 1, No = 2 };
  explicit TConfirmMosaiq(QWidget* parent = nullptr);

protected:
  void showEvent(QShowEvent* e) override;
};

} // namespace zelvane::reports::forms
