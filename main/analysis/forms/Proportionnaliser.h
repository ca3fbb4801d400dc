#pragma once
// The window that rescales the history columns to the magnitude of one of them: kept once made,
// modeless and on top; every change is applied at once while the proportion is active.
#include "main/analysis/Proportion.h"
#include "main/shell/ZelvaneForm.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zelvane::analysis::forms {

class TProportionnaliser : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TProportionnaliser(QWidget* parent = nullptr);
  static TProportionnaliser* ShowWindow(QWidget* parent);

  // Captions and boxes from the history book; writes nothing.
  void FormShow();
  void rb1Click(QRadioButton* sender);
  void Button5Click();
  // The apply operation; `fromActive` when the click came from "Activer".
  void Button4Click(bool fromActive = false);
  TProportion Settings() const;

private:
  QString ColumnCaption(int k) const;

  std::array<QCheckBox*, 3> Fck{};
  std::array<QRadioButton*, 3> Frb{};
  QRadioButton *FrbCA, *FrbBilan;
  QCheckBox *FckActive, *FckPourcentage;
  QLabel* FLabel4;
  QPushButton* FButton1;
};

} // namespace zelvane::analysis::forms
