#pragma once
// The whole label of the current row of the current workbook window.
#include "main/shell/ZelvaneForm.h"

class QPlainTextEdit;

namespace zelvane::settings::forms {

class TLibelleEntierDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TLibelleEntierDlg(QWidget* parent = nullptr);
  void Traduire() override;
  QPlainTextEdit* mmLibelleEntier() const { return FMemo; }

private:
  QPlainTextEdit* FMemo;
};

} // namespace zelvane::settings::forms
