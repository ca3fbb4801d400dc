#pragma once
// "Paramétrages des devises": entry and result currencies, their scales, the conversion switch and
// the forecast columns' inflation, for the six value columns. Nothing is stored before "Appliquer".
#include "main/analysis/ColumnCurrencies.h"
#include "main/shell/ZelvaneForm.h"

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace zelvane::ui {
class TFnpNumericEdit;
}

namespace zelvane::analysis::forms {

class TMyScollBox;

class TDevisesForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TDevisesForm(QWidget* parent = nullptr);
  void Traduire() override;

  static int ConvertScale(int exponent) { return ScaleIndexOf(exponent); }
  // Reads the controls into the state the logic stores.
  TColumnCurrencies State() const;
  void SetState(const TColumnCurrencies& state);

  void RefreshCurrencyButton(QToolButton* button);
  void RefreshRateLabel(QToolButton* button);
  // A currency of the list (by position) for the selected button.
  void ChooseCurrency(int position);
  // The selected control and the propagation menu's commands.
  void Select(QWidget* control) { FSelected = control; }
  void Propagate(int first, int last);
  void Propaligne() { Propagate(1, kCurrencyColumns); }
  void Propadroite();
  void Propagauche();
  void Button2AppliquerClick();

  std::array<QLabel*, kCurrencyColumns> Headings{};
  std::array<QToolButton*, kCurrencyColumns> LibEntree{}, LibRes{};
  std::array<QComboBox*, kCurrencyColumns> Multipli{}, Multiplicateur{};
  std::array<QLabel*, kCurrencyColumns> cours{};
  std::array<QCheckBox*, kCurrencyColumns> CheckBox{}, ckTxInflation{};
  std::array<ui::TFnpNumericEdit*, kCurrencyColumns> TauxInflation{};
  QCheckBox* ckInverser;
  QMenu *pmDevises, *PopupMenu1;
  QAbstractButton *Button1Modifier, *Button2Appliquer, *Button3Ok, *Button4Annuler;
  std::array<TMyScollBox*, 3> ScrollBoxes{};

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void AlignColumns();
  void LibEntreeClick(QToolButton* button);
  void OpenPropagation(QWidget* control, QWidget* under);
  void AutresDevises();
  void ModifierLesDevises();
  void FillCurrencyMenu();
  int ColumnOf(const QWidget* control) const;

  QWidget* FSelected = nullptr;
  std::array<QGridLayout*, 3> Grids{};
  bool FPointerPlaced = false;
};

} // namespace zelvane::analysis::forms
