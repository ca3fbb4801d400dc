#pragma once
// "Liste des codes NAF": every activity code of the chosen nomenclature, alphabetical or by
// division, with a search on codes or names; a click chooses the sector of the references.
#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QLabel;

namespace zelvane::expert::note {

class TReferencesSectorielles;

class TApeForm : public QDialog {
  Q_OBJECT
public:
  // `choisi` runs after a code was chosen (the consultation view refreshes its panel).
  TApeForm(TReferencesSectorielles& references, std::function<void()> choisi, QWidget* parent = nullptr);

  // Fills the list for the nomenclature of `cbNaf` (index 0 NAF 2003, 1 NAF 2008).
  void FormCreate();
  void SetNomenclature(bool naf2008);
  // Makes the first item matching the search text current, from the first item.
  void Recherche(const QString& texte);
  void Suivant(bool enAvant);
  void ChoisitCourant();
  void ParCategories(bool oui);
  // Code of the current item; empty when none.
  QString CodeCourant() const;
  QTreeWidget* Vue() const { return FVue; }

  QComboBox* CbNaf = nullptr;
  QRadioButton *RbComplete = nullptr, *RbCategories = nullptr, *RbCodes = nullptr, *RbNoms = nullptr;
  QLineEdit* EdRecherche = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  int Colonne() const;
  void SelectionneItem(int item);
  TReferencesSectorielles& FReferences;
  std::function<void()> FChoisi;
  QTreeWidget* FVue = nullptr;
  QLabel* FLabelRecherche = nullptr;
  std::vector<int> FOrdre;
  int FCourant = -1;
};

} // namespace zelvane::expert::note
