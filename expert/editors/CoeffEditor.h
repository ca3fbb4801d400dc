#pragma once
// What the coefficient editor does without a display: the upper grid of the factors' notes and
// coefficients per criterion with the criteria's totals, the lower grid of the criteria and the
// global score, the application of a row to the model and the write into objects.xml.
#include "expert/editors/GridCells.h"
#include "expert/editors/KnowledgeBase.h"

#include "expert/engine/ExpertDefs.h"

#include <vector>

namespace zelvane::expert {
class TExpertBuilder;
class TFacteur;
class TCriteres;
} // namespace zelvane::expert

namespace zelvane::expert::editors {

class TCoeffEditor {
public:
  TCoeffEditor(TKnowledgeBase& base, TExpertBuilder& builder) : FBase(base), FBuilder(builder) {}

  // Note axis of a criterion code 1..4 (1, 2, 4, 3).
  static int Axe(int code);
  // Index into the stretched notes of a weighted mean: Round(mean / 2 * 10 + 1), half to even,
  // one less again when negative.
  static long long Rang(Extended moyenne);
  // Word `rang` of the positive list (word -rang of the negative one), "." as ","; empty for 0.
  static QString NoteEtiree(long long rang, const QString& pos, const QString& neg);
  // Whether the analysed period is historical (the "HCoeff" columns are in force).
  static bool Historique();
  // Column of the coefficient in force of code `c`.
  static int ColonneEnVigueur(int c) { return 4 * c - (Historique() ? 1 : 2); }

  // The factors counting in the global appreciation, by label, and both grids filled afresh.
  void RemplitGrille();
  void CalculeTotaux();
  void AfficheCriteres();
  // The coefficients of an upper-grid row into its factor, then the criteria's coefficients from
  // the lower grid (a typed 1 or more is taken as tenths, as objects.xml is read). Nothing is
  // applied when a coefficient of the row is not a whole number: false, the cell named.
  bool AppliqueLigne(int row, QString& error);
  // Leaving a row of the upper grid: the row applied, totals, model run, criteria.
  bool ChangeLigne(int row, QString& error);
  // "Valider": the current row applied, every coefficient written into objects.xml, saved.
  bool Valider(int row, QString& error);

  int NbFacteurs() const { return int(FFacteurs.size()); }
  const std::vector<TFacteur*>& Facteurs() const { return FFacteurs; }
  TGridCells& Haut() { return FHaut; }
  TGridCells& Bas() { return FBas; }
  // The criterion of code 1..4 (nullptr when none has it).
  TCriteres* Critere(int code) const;

private:
  TKnowledgeBase& FBase;
  TExpertBuilder& FBuilder;
  std::vector<TFacteur*> FFacteurs;
  TGridCells FHaut, FBas{7, 5};
};

} // namespace zelvane::expert::editors
