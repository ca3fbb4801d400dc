#pragma once
// The choice of the active scenario or the three-year plan.
#include "main/analysis/ScenarioChoice.h"
#include "main/shell/ZelvaneForm.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace zelvane::analysis::forms {

class TChoixScenarioDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TChoixScenarioDlg(QWidget* parent = nullptr, TScenarioSwitchHooks hooks = ProgramScenarioHooks());
  void Traduire() override;

  // "0" for the three-year plan, else the list position + 1.
  QString Chosen() const;
  void btOkClick();
  TSwitchOutcome Outcome() const { return FOutcome; }

private:
  void UpdateOk();

  TScenarioSwitchHooks FHooks;
  QString FInitial;
  TSwitchOutcome FOutcome = TSwitchOutcome::Cancelled;
  QRadioButton* FrbScenariosIndependants;
  QRadioButton* FrbAnnuel;
  QComboBox* FcbScenarios;
  QPushButton* FbtOk;
};

} // namespace zelvane::analysis::forms
