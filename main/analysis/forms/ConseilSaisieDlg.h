#pragma once
// "Saisie manuelle des données": a light or a complete input of the tax forms.
#include "main/shell/ZelvaneForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace zelvane::analysis::forms {

class TConseilSaisieDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TConseilSaisieDlg(QWidget* parent = nullptr);
  // Reads the texts of the history's language sheet.
  void FormShow();
  void OkClick();

  QLabel *lbTitre, *lbExplication1, *lbExplication2, *lbNote1, *lbNote2;
  QRadioButton *RadioButton1, *RadioButton2;
  QPushButton* Ok;
};

} // namespace zelvane::analysis::forms
