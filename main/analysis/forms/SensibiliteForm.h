#pragma once
// The sensitivity window: the commercial ramp-up delay, the priority of the charges and the
// seasonality of sales, each change written at once (the delay one second after the last click)
// and followed by the recalculation. Kept once made.
#include "main/shell/ZelvaneForm.h"

class QRadioButton;
class QSpinBox;
class QTimer;

namespace zelvane::analysis::forms {

class TSensibiliteForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TSensibiliteForm(QWidget* parent = nullptr);
  static TSensibiliteForm* ShowWindow(QWidget* parent);
  void Traduire() override;

  // Shows the stored values; a button it checks anew runs its click (written back, recalculated).
  void FormActivate();
  void Timer1Timer();
  QSpinBox* UpDown1() const { return FUpDown1; }
  QTimer* Timer1() const { return FTimer1; }

protected:
  bool event(QEvent* e) override;

private:
  void SetPriority(int value);
  void SetSeasonality(bool on);
  void Changed();

  QSpinBox* FUpDown1;
  QTimer* FTimer1;
  QRadioButton *Frbvariables, *FrbFixes, *FrbInhibee, *Frbactivee;
};

} // namespace zelvane::analysis::forms
