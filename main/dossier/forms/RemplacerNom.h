#pragma once
// "Nouveau nom de dossier": keep the previous dossier file or replace it.
#include "main/shell/ZelvaneForm.h"

class QRadioButton;

namespace zelvane::dossier {

class TRemplacerNom : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TRemplacerNom(QWidget* parent = nullptr);
  QRadioButton* ckConserver;
  QRadioButton* ckRemplacer;
};

// The question shown modally: mrYes "Conserver", mrOk "Remplacer", mrCancel.
int AskRenameChoice();

} // namespace zelvane::dossier
