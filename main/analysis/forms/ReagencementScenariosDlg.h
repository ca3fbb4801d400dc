#pragma once
// The reordering of the scenarios: their titles as sections of a header the user drags; OK puts
// the columns of both forecast sheets and the titles in the order the header shows.
#include "main/analysis/ScenarioColumns.h"
#include "main/shell/ZelvaneForm.h"

class QPushButton;

namespace zelvane::analysis::forms {

class TNewHeaderControl;

class TReagencementScenariosDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TReagencementScenariosDlg(QWidget* parent = nullptr);
  void Traduire() override;

  TNewHeaderControl* Header() const { return FnhScenarios; }
  TScenarioOrder Order() const;
  void nhScenariosSwapColumns(int col1, int col2);
  void btOkClick();

private:
  TNewHeaderControl* FnhScenarios;
  QPushButton* FbtOk;
};

} // namespace zelvane::analysis::forms
