#pragma once
// "Erreur de récupération de formule": a stored formula its cell refused; the user may correct it.
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QPlainTextEdit;

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

class TErreurFormules : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TErreurFormules(QWidget* parent = nullptr);
  // Remembers the cell and puts the formula in the memo.
  void SetFormula(sheet::TBook& book, int row, int col, const QString& formula);
  void Button2Click(); // "&Valider"
  void CheckBox1Click();
  QPlainTextEdit* Memo1;
  QCheckBox* CheckBox1;

protected:
  void showEvent(QShowEvent* event) override;

private:
  sheet::TBook* FBook = nullptr;
  int FRow = 0, FCol = 0;
};

// Creates the window once and shows it modally for each refused formula while alerts are on.
void InstallFormulaErrorWindow();

} // namespace zelvane::dossier
