#pragma once
// A criterion: the weighted mean of the factors' notes on its axis, mapped through an extended
// note scale and worded by a qualifier.
#include "expert/engine/model/ObjBase.h"

namespace zelvane::expert {

class TXMLCritereType;
class TComposantes;

class TCriteres : public TObjBase {
public:
  TCriteres() = default;
  explicit TCriteres(const TXMLCritereType& node);

  std::uint8_t Genre = 0; // axis: 1 Viabilite, 2 Realisme, 3 Securite, 4 Rentabilite
  Extended Favorable = 0;
  Extended NoteEtendue = 0;
  Extended Coeff = 0;
  int RangEtendu = 0;
  QString QualificatifTexte;
  int ID = 0;
  int Indice = 0;
  int BaseQualif = 0;
  QString ValeursExig, ValeursMoy, ValeursInd;
  QString NoteEtenduePos, NoteEtendueNeg;

  // The program's own label of the axis ("Robustesse", "Normalité", "Solvabilité", "Rentabilité").
  // The label key of the kind ("id_Robustesse" …); empty for an unknown kind.
  QString CleLibelle() const;
  // The label of the key in lang.xml in the current language (its French label when lang.xml
  // has no entry for the key).
  QString GetLibelle() const override;
  // The label of the key in French: the name of the criterion's own lang.xml entry.
  QString NomDeBase() const;
  QString GetLibelleLangue() const override;
  void Calcule() override {}
  int GetZone() override;
  QString GetQualificatif() override { return QualificatifTexte; }

  // The criterion over the factors of `facteurs` that count in the global appreciation.
  void Calc(const TComposantes& facteurs);
  Extended GetNote() const { return Favorable / 2 + 5; }
  QString GetDefinition() const;
};

} // namespace zelvane::expert
