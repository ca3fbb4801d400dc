#pragma once
// "Vérification d'anciennes formules": the rows whose formulas may be out of step with the models;
// a click shows the row in its document window.
#include "main/shell/ZelvaneForm.h"

class QListWidget;

namespace zelvane::dossier {

class TVerifFormules : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TVerifFormules(QWidget* parent = nullptr);
  // Fills the list from the findings; shows the window when there are any.
  void ShowIfNotEmpty();
  void lbFormulesClick(int index);
  QListWidget* lbFormules;
};

} // namespace zelvane::dossier
