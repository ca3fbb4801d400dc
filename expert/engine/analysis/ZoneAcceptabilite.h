#pragma once
// Acceptability-zone analysis of a factor over the analysed periods: each significant value in
// the desirable, intermediate or problematic zone cut by the factor's thresholds at the level of
// exigence, the pairs that stay in a zone, the direct crossings, and a comment. Every elementary
// object owns one; only factors have thresholds.
#include "expert/engine/ExpertDefs.h"

#include <QString>
#include <cstdint>

namespace zelvane::expert {

class TElementaire;

class TZoneAcceptabilite {
public:
  explicit TZoneAcceptabilite(TElementaire* objet) : Objet(objet) {}
  virtual ~TZoneAcceptabilite() = default;

  TElementaire* Objet;
  std::uint8_t TypeCommentaire = 0;
  std::uint8_t ZoneDominante = 0; // 0 none, 1 tie with the third zone empty, 2 desirable, 3 intermediate, 4 problematic
  std::uint16_t NbPeriodes = 0;
  std::uint16_t NbSouhaitable = 0, NbIntermediaire = 0, NbProblematique = 0;
  std::uint16_t SegSouhaitable = 0, SegIntermediaire = 0, SegProblematique = 0;
  std::uint16_t Traversees = 0;

  // Recounts the current values and words the comment.
  QString GetCommentaire();
  Extended PremiereValeurSignificative();
  Extended DerniereValeurSignificative();

  // +1 desirable, 0 intermediate, -1 problematic; false when the object is not classified.
  bool ZoneDe(Extended v, int& zone) const;
  // The counts alone (the comment's first steps).
  void Analyse();

private:
  void CalcPoints();
  void CalcSegments();
  QString Position(Extended derniere) const;
};

} // namespace zelvane::expert
