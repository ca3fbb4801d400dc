#pragma once
// "Changement de style": another style model when the current one needs more colours than the
// screen now has.
#include "main/shell/ZelvaneForm.h"

class QListWidget;

namespace zelvane::settings::forms {

class TChangementStyleDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TChangementStyleDlg(QWidget* parent = nullptr);
  void Traduire() override;
  void btOkClick();
  QListWidget* lbModeles() const { return FModels; }
  // The entry selected, however the dialog was closed.
  QString Selected() const;

private:
  QListWidget* FModels;
};

// Shows the dialog and gives the model to apply (the application's style chooser).
QString ChooseStyleModel(const QString& name);

} // namespace zelvane::settings::forms
