#pragma once
// The user's preferences: start-up choices, the next start's language, the graphs' line width, the
// default currencies and the valuation warning mode of the open dossier.
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zelvane::settings::forms {

class TPreferencesDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TPreferencesDlg(QWidget* parent = nullptr);
  void Traduire() override;
  void FormCreate() override;
  // OK and "Appliquer": the dossier is marked modified only when its own settings changed.
  void btOkClick();
  void CheckBox7Click();
  void RadioButton1Click();
  QTabWidget* pcDossier() const { return FPages; }
  QWidget* Control(const char* name) const;

private:
  QWidget* FEval = nullptr;
  QTabWidget* FPages;
  QCheckBox *FckLangueActive, *FCheckBox7, *FckAffichageBoite, *FCheckBox8;
  QComboBox *FcbLangue, *FcbDevisesIn, *FcbDevisesOut;
  QSpinBox* FEdit1;
  QRadioButton* FRadio[3];
  bool FValuation = false;
  int FShownLineWidth = 0; // as the dialog showed it, or as last written
};

} // namespace zelvane::settings::forms
