#pragma once
// "Erreur de récupération de données": created at start-up and translated; nothing shows it.
#include "main/shell/ZelvaneForm.h"

class QPushButton;

namespace zelvane::dossier {

class TLoadErrorDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TLoadErrorDlg(QWidget* parent = nullptr);
  void Traduire() override;
  QPushButton* Button1;
  QPushButton* Button2;
};

} // namespace zelvane::dossier
