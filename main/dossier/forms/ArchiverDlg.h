#pragma once
// The archive command's dialog: three buttons and nothing else.
#include "main/shell/ZelvaneForm.h"

class QPushButton;

namespace zelvane::dossier {

class TArchiverDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TArchiverDlg(QWidget* parent = nullptr);
  void FormCreate() override;
  QPushButton *btOk, *btAnnuler, *btAide;
};

} // namespace zelvane::dossier
