#pragma once
// One forced method of the update window: the earlier choice opposed to the recommendation and the
// two ways to review it.
#include "main/analysis/MethodUpdate.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace zelvane::analysis::forms {

class TfrmMethode : public QFrame {
  Q_OBJECT
public:
  TfrmMethode(const TMethodEntry& entry, QWidget* parent = nullptr);
  bool Retained() const;

  QLabel *lbMethode, *lbPreviousState, *lbRetenir, *lbEcarter;
  QCheckBox *cbOld, *cbRetenir, *cbEcarter;
  QRadioButton *rbRetenir, *rbEcarter;

private:
  void rbRetenirClick();
  void rbEcarterClick();
};

} // namespace zelvane::analysis::forms
