#pragma once
// "Chargement d'une entreprise NEMBRA": companies looked up in the Nembra service by SIREN, up to
// three collected, then their years chosen and loaded into the history.
#include "main/imports/NembraObj.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zelvane::imports::forms {

class TfrmNembra : public QDialog {
  Q_OBJECT
public:
  static constexpr int kMaxCompanies = 3;
  explicit TfrmNembra(QWidget* parent = nullptr);
  ~TfrmNembra() override;

  void Edit1Change();
  void Button1Click(); // Chercher
  void Button2Click(); // Ajouter >>
  void Button3Click(); // << Enlever
  void Button4Click(); // Charger

  QLineEdit* Edit1() const { return FEdit1; }
  QLineEdit* Edit2() const { return FEdit2; }
  QListWidget* Entreprises() const { return FList; }
  QLabel* Label4() const { return FLabel4; }
  QLabel* Nom() const { return FNom; }
  QLabel* AdresseLabel() const { return FAdresse; }
  QLabel* ExercicesLabel() const { return FExercices; }
  QPushButton* Chercher() const { return FChercher; }
  QPushButton* Ajouter() const { return FAjouter; }
  QPushButton* Enlever() const { return FEnlever; }
  QPushButton* Charger() const { return FCharger; }
  TNembraObj* Current() const { return FCurrent; }

private:
  void ClearLabels();
  void UpdateButtons();
  QLineEdit *FEdit1, *FEdit2;
  QLabel *FLabel4, *FNom, *FAdresse, *FExercices;
  QListWidget* FList;
  QPushButton *FChercher, *FAjouter, *FEnlever, *FCharger, *FAnnuler;
  // The collected companies, in list order, and the last search's source (held here while it is
  // not in the list).
  std::vector<std::unique_ptr<TNembraObj>> FSources;
  std::unique_ptr<TNembraObj> FSearched;
  TNembraObj* FCurrent = nullptr;
};

} // namespace zelvane::imports::forms
