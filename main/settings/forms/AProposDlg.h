#pragma once
// The about box: title and version, the computer's figures, and the support links of the launcher's
// settings (hidden while unset).
#include "main/shell/ZelvaneForm.h"

class QGridLayout;
class QLabel;

namespace zelvane::settings::forms {

class TAProposDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TAProposDlg(QWidget* parent = nullptr);
  void Traduire() override;
  void FormCreate() override;
  QLabel* Value(const char* name) const;

private:
  QLabel* Add(const char* name, int row, int column);
  QGridLayout* FGrid;
  QString FVolume;
};

} // namespace zelvane::settings::forms
