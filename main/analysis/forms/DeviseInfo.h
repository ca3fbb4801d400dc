#pragma once
// The information box shown when an entry currency is chosen, until "Ne plus afficher" is ticked.
#include <QDialog>

class QCheckBox;

namespace zelvane::analysis::forms {

class TDeviseInfo : public QDialog {
  Q_OBJECT
public:
  explicit TDeviseInfo(QWidget* parent = nullptr);
  QCheckBox* CheckBox1;
};

// Shows the box modally unless [Preferences] DeviseInfo is true.
void ShowDeviseInfo(QWidget* parent = nullptr);

} // namespace zelvane::analysis::forms
