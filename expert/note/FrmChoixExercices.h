#pragma once
// "Choix des périodes...": one row per available period (selection, analysis, display), the
// legend and the strip; the rules live in TChoixPeriodes.
#include "expert/engine/analysis/ChoixPeriodes.h"

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zelvane::expert {

class TExpertBuilder;
} // namespace zelvane::expert

namespace zelvane::expert::note {

struct TStyleLibelle {
  QColor Couleur;
  bool Gras = false;
  bool Italique = false;
  bool operator==(const TStyleLibelle&) const = default;
};

class TfrmChoixExercices : public QDialog {
  Q_OBJECT
public:
  // `valide` runs after OK once the model ran (the main window's lists, the consultation view).
  TfrmChoixExercices(TChoixPeriodes& choix, TExpertBuilder& builder, std::function<void()> valide, QWidget* parent = nullptr);

  static TStyleLibelle StyleLibelle(const TChoixPeriodes& choix, const TExpertBuilder& builder, int i);
  // What OK gives the main window: the titles of the periods analysed or shown with their index,
  // and the three divisor entries (the first period's currency, "K " and "M " before it).
  static std::vector<std::pair<int, QString>> PeriodesAffichees(const TChoixPeriodes& choix, const TExpertBuilder& builder);
  static QStringList Diviseurs(const TExpertBuilder& builder);

  // What the generated controls do.
  void RadioClick(int i);
  void ChoixClick(int i);
  void VisuClick(int i);
  void Valide();

  QRadioButton* Radio(int i) const { return FLignes.at(std::size_t(i)).Radio; }
  QCheckBox* Check(int i) const { return FLignes.at(std::size_t(i)).Check; }
  QCheckBox* Visu(int i) const { return FLignes.at(std::size_t(i)).Visu; }
  QLabel* Lab(int i) const { return FLignes.at(std::size_t(i)).Lab; }
  int Lignes() const { return int(FLignes.size()); }

private:
  struct TLigne {
    QRadioButton* Radio = nullptr;
    QCheckBox* Check = nullptr;
    QCheckBox* Visu = nullptr;
    QLabel* Lab = nullptr;
  };
  void Rafraichit();
  // The main window's choice, written back on OK only; the dialog works on its own copy.
  TChoixPeriodes& FOrigine;
  TChoixPeriodes FChoix;
  TExpertBuilder& FBuilder;
  std::function<void()> FValide;
  std::vector<TLigne> FLignes;
  QWidget* FBande = nullptr;
  QPushButton* FOk = nullptr;
};

} // namespace zelvane::expert::note
