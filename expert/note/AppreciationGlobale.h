#pragma once
// The global appreciation view without its widgets: the criteria list, the factors of the
// selected criterion with their filters and sort, the label above them, and the synthesis text.
#include "expert/engine/model/Collections.h"

#include <QString>
#include <vector>

namespace zelvane::richtext {
class TRichTextDocument;
}

namespace zelvane::expert {
class TCriteres;
class TFacteur;
class TExpertBuilder;
} // namespace zelvane::expert

namespace zelvane::expert::note {

class TAppreciationGlobale {
public:
  bool PlutotFavorables = true, PlutotDefavorables = true;
  int Tri = 0; // entry of "Tri des facteurs :", as in the consultation view
  bool Metaphore = true;

  // Criteria in the order of the builder's collection, without Normalité while it is off.
  std::vector<TCriteres*> RemplitCriteres(TExpertBuilder& builder) const;
  // Every factor of the builder into the collection, sorted by mode 1.
  void ChargeFacteurs(TExpertBuilder& builder);
  // Lists the factors of a criterion (lbCriteresClick).
  void ListeFacteurs(TCriteres* critere);
  TCriteres* CritereSelected() const { return FCritere; }
  const std::vector<TFacteur*>& Facteurs() const { return FFacteurs; }
  // "Les n facteurs suivants ont permis d'apprécier le critère "…" :".
  QString LibelleFacteurs() const;
  // The word of the criterion's label the label names: its second word, or the whole label when it has one.
  static QString MotCritere(const QString& libelle);

  void SetPlutotFavorables(bool coche);
  void SetPlutotDefavorables(bool coche);

  // The conclusion the score's qualifier gives ("une trajectoire solide"): the qualifiers are
  // adjectives of the situation, the sentence wants what it lets one foresee. Empty without a word.
  static QString Conclusion(const QString& qualificatif);
  // "L'analyse de cette situation permet d'envisager …" with the score and the criteria; the
  // first sentence is left out when the score has no qualifier.
  void EcritSynthese(richtext::TRichTextDocument& doc, TExpertBuilder& builder) const;

private:
  TSortedFacteursCollection FFactColl{45, false};
  TCriteres* FCritere = nullptr;
  std::vector<TFacteur*> FFacteurs;
};

} // namespace zelvane::expert::note
