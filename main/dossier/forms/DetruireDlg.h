#pragma once
// "Détruire un dossier": the start window's open page with a delete button.
#include "main/dossier/forms/Demarr2.h"

namespace zelvane::dossier {

class TDetruireDlg : public TDemarr2 {
  Q_OBJECT
public:
  explicit TDetruireDlg(QWidget* parent = nullptr);
  // The file or folder the delete button names; empty when nothing is selected.
  QString SelectedTarget() const;
  // Deletes after the confirmations, then refills the recent list.
  void DeleteDossier(const QString& fileName);

protected:
  void showEvent(QShowEvent* e) override;
  void OkClick() override;
};

} // namespace zelvane::dossier
