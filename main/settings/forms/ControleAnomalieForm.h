#pragma once
// "Précision des contrôles d'anomalie": the threshold of the data checks, as a percentage.
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QLineEdit;

namespace zelvane::settings::forms {

class TControleAnomalieForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TControleAnomalieForm(QWidget* parent = nullptr);
  void Traduire() override;
  void Button1Click();
  QLineEdit* Edit() const { return FEdit; }
  QCheckBox* ckDef() const { return FckDef; }

private:
  QLineEdit* FEdit;
  QCheckBox* FckDef;
};

} // namespace zelvane::settings::forms
