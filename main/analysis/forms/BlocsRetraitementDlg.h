#pragma once
// "Affichage des blocs de retraitement": which restatement blocks the history shows. Lives from
// start-up to exit, shown without blocking, on top.
#include "main/analysis/IfrsChoices.h"
#include "main/shell/ZelvaneForm.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace zelvane::analysis::forms {

class TBlocsRetraitementDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TBlocsRetraitementDlg(QWidget* parent = nullptr);
  static TBlocsRetraitementDlg* Instance();
  // Shows the window, its boxes read from the history.
  void FormShow();
  void Button5Click();

  std::array<QCheckBox*, kRestatementBlocks> Boxes{};
  QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
};

} // namespace zelvane::analysis::forms
