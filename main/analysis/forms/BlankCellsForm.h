#pragma once
// "Cellules masquées": the dossier's blanked cells saved as a named profile, loaded back, or all
// given their colour back.
#include "main/shell/ZelvaneForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zelvane::analysis::forms {

class TBlankCellsForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TBlankCellsForm(QWidget* owner);
  ~TBlankCellsForm() override;
  static TBlankCellsForm* Instance();

  void FillNames();
  void btChargerClick();
  void btSauverClick();
  void btReinitialiserClick();
  QComboBox* ComboBox1() const { return FNames; }
  QLineEdit* Edit1() const { return FName; }

private:
  QComboBox* FNames;
  QLineEdit* FName;
  QPushButton *FLoad, *FSave;
};

} // namespace zelvane::analysis::forms
