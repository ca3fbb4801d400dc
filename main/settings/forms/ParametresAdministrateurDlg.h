#pragma once
// "Paramètres de l'administrateur": the "Administrateur" settings, the graphic layout of
// "Affichage", and the valuation's peripheral-method bound of the open dossier.
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace zelvane::settings::forms {

class TParametresAdministrateurDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TParametresAdministrateurDlg(QWidget* parent = nullptr);
  void FormCreate() override;
  void btOkClick();
  void CheckBox1Click();
  QWidget* Control(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

private:
  QSpinBox* Spin(const char* name) const;
  QCheckBox* Box(const char* name) const;
  QLineEdit* FValMinColLib;
  QDoubleSpinBox* FfsEdit;
};

} // namespace zelvane::settings::forms
