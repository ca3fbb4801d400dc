#pragma once
// "Enregistrer un profil": the name a display profile is saved under. Reference profiles cannot be
// replaced; another existing profile is replaced only after a question.
#include "main/shell/ZelvaneForm.h"

class QComboBox;

namespace zelvane::settings::forms {

class TProfilSaveDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  TProfilSaveDlg(QWidget* owner, const QString& profileName);
  // Checks the name; the dialog closes with OK only for a usable one.
  void btOkClick();
  QComboBox* ebNom() const { return FName; }
  // The file to write after OK.
  QString Path() const { return FPath; }

private:
  QComboBox* FName;
  QString FPath;
};

} // namespace zelvane::settings::forms
