#pragma once
// "Mode administrateur": the administrator mode goes on when the typed password matches.
#include "main/shell/ZelvaneForm.h"

class QLineEdit;

namespace zelvane::settings::forms {

class TPasswordDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TPasswordDlg(QWidget* parent = nullptr);
  QLineEdit* Password() const { return FPassword; }
  void OKBtnClick();

private:
  QLineEdit* FPassword;
};

} // namespace zelvane::settings::forms
