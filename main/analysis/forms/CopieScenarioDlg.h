#pragma once
// The copy of one forecast scenario onto others: activity components, general factors or both.
#include "main/shell/ZelvaneForm.h"

#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace zelvane::analysis::forms {

class TCopieScenarioDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TCopieScenarioDlg(QWidget* parent = nullptr);
  void Traduire() override;

  void lbSourceClick();
  void btOkClick();
  // The scenario numbers (from 1) of the targets chosen.
  std::vector<int> Targets() const;

private:
  void UpdateOk();

  QListWidget* FlbSource;
  QListWidget* FlbCible;
  QCheckBox* FckComposantes;
  QCheckBox* FckFacteursGeneraux;
  QPushButton* FbtOk;
};

} // namespace zelvane::analysis::forms
