#pragma once
// The currency list editor ("Modifier les devises"), also the chooser of a currency outside the
// menu ("Sélectionnez une devise"). It works on a copy; "Ok" keeps the copy in the user's
// "devises.xml" and makes it the list of the process, "Annuler" leaves the list as it was.
#include "main/analysis/CurrencyEditor.h"
#include "main/shell/ZelvaneForm.h"

class QTableWidget;
class QPushButton;

namespace zelvane::analysis::forms {

class TDevisesXlForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TDevisesXlForm(QWidget* parent = nullptr);
  // The list position of the grid's current row (-1 none).
  int CurrentPosition() const;
  const TCurrencyEditor& Editor() const { return FEditor; }

  QTableWidget* Grid;
  QPushButton *btAjouter, *btSupprimer, *btOk, *btAnnuler;

private:
  void Fill();
  void FillRow(int row);
  void CellChanged(int row, int col);
  void AjouterClick();
  void SupprimerClick();
  void OkClick();

  TCurrencyEditor FEditor;
  bool FFilling = false;
};

} // namespace zelvane::analysis::forms
