#pragma once
// "Paramétrage du rapport d'analyse": the report-writing options, thin over TOptionsRedaction.
#include "expert/note/OptionsRedaction.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTabWidget;
class QRadioButton;
class QSpinBox;

namespace zelvane::expert {

class TfrmConditionsAffichage : public QDialog {
  Q_OBJECT
public:
  // `periodesAnalysees` for the rule of "Exercice courant / début de la période"; `inclurePossible`
  // when the main application runs and its window is known.
  TfrmConditionsAffichage(const TOptionsRedaction& options, int periodesAnalysees, bool inclurePossible, QWidget* parent = nullptr);

  TOptionsRedaction Options() const;
  // True when an option was clicked since the dialog opened.
  bool Change() const { return FChange; }
  QCheckBox* Image(int numero) const { return FImages[numero]; }
  QCheckBox* Annexes() const { return FAnnexes; }
  QTabWidget* SousOnglets() const { return FSousOnglets; }
  QLabel* Source() const { return FSource; }

private:
  QCheckBox* Case(const QString& texte, bool coche);
  TOptionsRedaction FOptions;
  bool FChange = false;
  QCheckBox *FSommaire, *FGraphiques, *FDefinitions, *FCriteres, *FN_1, *F1_N;
  QCheckBox *FCouleurs, *FGras, *FCouleursEvol, *FGrasEvol, *FNoirBlanc, *FInclure, *FNePasAfficher;
  QRadioButton *FComplet, *FCourt, *FDebut, *FFin;
  QRadioButton* FDefa[3];
  QRadioButton* FFavo[3];
  QSpinBox* FTaille;
  QCheckBox* FImages[16] = {};
  QCheckBox* FAnnexes;
  QTabWidget* FSousOnglets;
  QLabel* FSource;
};

// "Avertissement": the small-memory warning for the picture option, with its box "Ne plus afficher
// cette fenêtre"; once that box was ticked the warning stays away for the rest of the run.
class TfrmAvertResolution : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAvertResolution(const QString& texte, QWidget* parent = nullptr);
  // Shows the warning for `octets` of physical memory when it is small and not switched off;
  // true when it was shown.
  static bool Avertir(unsigned long long octets, QWidget* parent = nullptr);
  static bool& NePlusAfficher();

private:
  QCheckBox* FNePlus;
};

} // namespace zelvane::expert
