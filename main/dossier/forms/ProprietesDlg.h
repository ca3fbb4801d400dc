#pragma once
// "Propriétés du dossier": the modules of the open dossier.
#include "main/dossier/ModuleProperties.h"
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QRadioButton;

namespace zelvane::dossier {

class TProprietesDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TProprietesDlg(QWidget* parent = nullptr);
  QCheckBox *ckHisto, *ckPrevis, *ckEval;
  QRadioButton *rbNormal, *rbSimplifie;
  TModuleProperties Choice() const;

private:
  void Show(const TModuleProperties& p);
};

} // namespace zelvane::dossier
