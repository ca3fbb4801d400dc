#pragma once
// "Enregistrer les *.ZTW ....": every loaded workbook of the dossier, whole, into a folder.
#include "main/shell/ZelvaneForm.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace zelvane::reports::forms {

class TfrmEnregistrerZTW : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TfrmEnregistrerZTW(QWidget* parent = nullptr);
  QLineEdit* edDossier;
  QPushButton* btParcourir;
  QPushButton* btOk;
  // Asks for a folder ("..."); the folder dialog by default.
  std::function<QString(const QString& current)> AskFolder;
  void btOkClick();
};

void ShowEnregistrerZTW(QWidget* parent);

} // namespace zelvane::reports::forms
