#pragma once
// The treasury parameters dialog: construction mode, sensitivity figures, the items taken into
// account (written by OK) and the treasury window's display (written as it changes).
#include "main/shell/ZelvaneForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zelvane::analysis::forms {

class TParametresTresorerieDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TParametresTresorerieDlg(QWidget* parent = nullptr);
  void Traduire() override;

  // The page "Affichage" made current.
  void ShowDisplayPage();
  void btOkClick();
  void btTousClick();
  void btAucunClick();
  void ckTotAnnuelsClick();
  void lbFactMultClick();
  void ckAutoClick();
  void ckManuelClick();
  void UpDown1Click();

  QTabWidget* Pages() const { return FPages; }

private:
  void Load();
  void FitTreasury();

  QTabWidget* FPages;
  QRadioButton *FrbNouvelle, *FrbAncienne, *FrbNormatifs, *Frb12iemeMois, *FrbAchats, *FrbVentes;
  QSpinBox *FudDelaiMonteeChargeComm, *FudTauxProdPremierMois, *FudDelaiResorptionSousProd, *FudTauxCroissMonteeCharge;
  QComboBox* FcbMois;
  std::array<QCheckBox*, 22> FItems{};
  QListWidget* FlbFactMult;
  QSpinBox* FUpDown1;
  QRadioButton *FckAuto, *FckManuel;
  QCheckBox* FckTotAnnuels;
};

} // namespace zelvane::analysis::forms
