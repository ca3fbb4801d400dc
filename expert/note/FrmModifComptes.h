#pragma once
// "Modification des données brutes": the dossier's raw values in a grid for correction, a search
// on codes or labels, and "Appliquer", which runs the analysis again on the corrected values.
#include <QWidget>
#include <functional>

class QComboBox;
class QDialog;
class QLineEdit;
class QTableView;

namespace zelvane::expert {
class TExpertBuilder;
class TDataModule1;
} // namespace zelvane::expert

namespace zelvane::expert::note {

class TModeleComptes;

class TfrmModifComptes : public QWidget {
  Q_OBJECT
public:
  // `diffuse`: the main window's model-changed broadcast after "Appliquer".
  TfrmModifComptes(TDataModule1& module, TExpertBuilder& builder, std::function<void()> diffuse, QWidget* parent = nullptr);

  // Finds the next row holding the search text in the chosen field; false when none.
  bool Localise();
  // The locate dialog ("Locate Field Value") on the search text and field.
  void OuvreLocalisation();
  void Appliquer();

  TModeleComptes* Modele() const { return FModele; }
  QTableView* Grille() const { return FGrille; }
  QLineEdit* EdChercher = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QDialog* Localisation = nullptr;

private:
  bool Localise(const QString& texte, int colonne);
  TExpertBuilder& FBuilder;
  std::function<void()> FDiffuse;
  TModeleComptes* FModele = nullptr;
  QTableView* FGrille = nullptr;
};

} // namespace zelvane::expert::note
