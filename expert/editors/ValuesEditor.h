#pragma once
// What the elementary values editor does without a display: an object's values (and, for a
// factor, its components') over the analysed periods with its growth, the trend scale of
// Qualifs.xml, the scale's write-back and the trial of other component values in the model.
#include "expert/editors/GridCells.h"
#include "expert/editors/KnowledgeBase.h"

namespace zelvane::expert {
class TElementaire;
class TFacteur;
}

namespace zelvane::expert::editors {

class TValuesEditor {
public:
  explicit TValuesEditor(TKnowledgeBase& base) : FBase(base) {}

  // Fills both grids and the memo for `objet` over the first `nbPeriodes` analysed periods.
  void Affiche(TElementaire* objet, int nbPeriodes);
  TElementaire* Objet() const { return FObjet; }
  TGridCells& Valeurs() { return FValeurs; }
  TGridCells& Tendances() { return FTendances; }
  const QString& Memo() const { return FMemo; }
  // Number of component rows (0 for an object that is not a factor).
  int NbComposantes() const { return FComposantes; }
  // Header cells of the trend grid (rows 0 and 1) are not edited.
  static bool EntetesTendance(int row) { return row < 2; }

  // Entry `index` of a qualifier word list of Qualifs.xml; empty beyond its last entry.
  QString LitQualificatif(int index, bool favorable, bool masculin) const;
  void EcritQualificatif(const QString& text, int index, bool masculin, bool favorable);
  // The trend grid into Qualifs.xml, which is saved; the scale is read again. A list column
  // whose header words were changed keeps its stored list and is named in `error`; entries
  // beyond the shown rows are kept.
  bool EnregistreQualifs(QString& error);
  // "Appliquer les modifications": EnregistreQualifs, then each component value the user
  // changed goes into the model (never to a file), and the model runs on them.
  bool Appliquer(QString& error);

private:
  // The component values typed into the model, each period they changed computed again.
  void AppliqueValeurs(TFacteur& facteur);
  pugi::xml_node NoeudTendances() const;
  TKnowledgeBase& FBase;
  TElementaire* FObjet = nullptr;
  int FN = 0, FComposantes = 0, FT = 0;
  TGridCells FValeurs, FAffiches, FTendances;
  QString FMemo;
};

} // namespace zelvane::expert::editors
