#pragma once
// The factor list of the consultation view: the filters, the sorts, the hiding rules, the label
// above the list and the images of each row.
#include "expert/engine/model/Collections.h"

#include <QString>
#include <vector>

namespace zelvane::expert {
class TFacteur;
}

namespace zelvane::expert::note {

class TConsultationFacteur {
public:
  enum TTri { tDefavorableDabord = 0, tFavorableDabord = 1, tAlphabetique = 2 };

  TConsultationFacteur();

  // Options of the view.
  bool Favorables = true, Defavorables = true;
  bool Exploitation = true, Bilan = true, Divers = true;
  int Tri = tDefavorableDabord;

  // Whether the factor is admitted by the filters (computes its note on axis 0 first).
  bool FiltreFacteur(TObjBase* objet);
  // Filters the model's factors, sorts them and hides those the rules hide.
  void RemplitListeFacteurs();
  const std::vector<TFacteur*>& Lignes() const { return FLignes; }
  QString LibelleListe() const;
  // Index of the row of a label; -1 when none.
  int IndexDe(const QString& libelle) const;

  // Unchecking one of "Favorables" and "Défavorables" checks the other.
  void SetFavorables(bool coche);
  void SetDefavorables(bool coche);
  // "l'évolution" can be chosen only with several analysed periods on a time series.
  static bool AngleEvolutionPossible();
  // Sort mode of the collection for an entry of the sort list.
  static int ModeTri(int tri);

  // Images of a row: the trend image (-1 when none is drawn) and the zone image.
  struct TImages {
    int Tendance = -1;
    int Zone = 3;
  };
  static TImages ImagesLigne(TFacteur& facteur);
  static bool Masque(TFacteur& facteur);

private:
  TSortedFacteursCollection FFactColl{45, false};
  std::vector<TFacteur*> FLignes;
};

} // namespace zelvane::expert::note
