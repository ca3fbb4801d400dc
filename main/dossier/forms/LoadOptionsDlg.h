#pragma once
// "Chargement dossier": the load options, shown before a load on the maker's site.
#include "main/dossier/LoadOptionsForm.h"
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace zelvane::dossier {

class TfrmChargement : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TfrmChargement(QWidget* parent = nullptr);
  void FormShow();
  void Button1Click();
  // The controls as values, and back.
  TLoadOptionsForm Values() const;
  void SetValues(const TLoadOptionsForm& f);

  QCheckBox *ckRAZ, *ckRazKorva, *CheckBox1, *ckIter, *ck1, *ck2, *ck3, *ckListesHisto, *ckEtapes;
  QComboBox *cbBoucles, *cbFrom, *cbTo;
  QRadioButton *rbEvalTout, *rbEvalZtwSeul, *rbEvalRien;

protected:
  void showEvent(QShowEvent* e) override;
};

// The dialog, created once.
TfrmChargement& LoadOptionsDialog();

} // namespace zelvane::dossier
