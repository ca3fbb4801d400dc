#pragma once
// Binding of the qualifiers file Qualifs.xml and the scale of trends it gives:
//
//   Qualificatifs / Tendances
//     Favorable, Defavorable: Valeurs1, Valeurs2, Valeurs3 (thresholds in percent), Notes (classes)
//     Seuil (a change of this size in percent is not significant)
//     Francais / Favorable, Defavorable: Masculin / Qualif ..., Feminin / Qualif ...
#include "expert/engine/knowledge/XmlTextList.h"

#include <vector>

namespace zelvane::expert::qualifs {

inline constexpr const char* kQualifsXml = "Qualifs.xml";

// A list of `Qualif` words.
using TXMLQualifListType = TXmlTextList;
inline TXMLQualifListType QualifList(pugi::xml_node n) { return TXmlTextList(n, kQualifsXml, n.name(), "Qualif"); }
using TXMLMasculinType = TXMLQualifListType;
using TXMLFemininType = TXMLQualifListType;

// `Favorable` or `Defavorable`, under Tendances (numbers) or Tendances/Francais (words).
class TXMLSensType : public TXmlItem {
public:
  TXMLSensType() = default;
  explicit TXMLSensType(pugi::xml_node n) : TXmlItem(n, kQualifsXml, n.name()) {}
  ZV_XML_TEXT(Valeurs1)
  ZV_XML_TEXT(Valeurs2)
  ZV_XML_TEXT(Valeurs3)
  ZV_XML_TEXT(Notes)
  QString Valeurs(int sensibilite) const; // 1, 2 or 3
  TXMLMasculinType Masculin() const { return QualifList(FNode.child("Masculin")); }
  TXMLFemininType Feminin() const { return QualifList(FNode.child("Feminin")); }
};
using TXMLFavorableType = TXMLSensType;
using TXMLDefavorableType = TXMLSensType;

class TXMLFrancaisType : public TXmlItem {
public:
  TXMLFrancaisType() = default;
  explicit TXMLFrancaisType(pugi::xml_node n) : TXmlItem(n, kQualifsXml, "Francais") {}
  TXMLFavorableType Favorable() const { return TXMLFavorableType(FNode.child("Favorable")); }
  TXMLDefavorableType Defavorable() const { return TXMLDefavorableType(FNode.child("Defavorable")); }
};

class TXMLTendancesType : public TXmlItem {
public:
  TXMLTendancesType() = default;
  explicit TXMLTendancesType(pugi::xml_node n) : TXmlItem(n, kQualifsXml, "Tendances") {}
  TXMLFavorableType Favorable() const { return TXMLFavorableType(FNode.child("Favorable")); }
  TXMLDefavorableType Defavorable() const { return TXMLDefavorableType(FNode.child("Defavorable")); }
  ZV_XML_INT(Seuil)
  TXMLFrancaisType Francais() const { return TXMLFrancaisType(FNode.child("Francais")); }
};

class TXMLQualificatifsType : public TXmlItem {
public:
  TXMLQualificatifsType() = default;
  explicit TXMLQualificatifsType(pugi::xml_node n) : TXmlItem(n, kQualifsXml, "") {}
  TXMLTendancesType Tendances() const { return TXMLTendancesType(FNode.child("Tendances")); }
};

// Throws EKnowledgeError when the root is not `Qualificatifs`.
TXMLQualificatifsType GetQualificatifs(const pugi::xml_document& doc);

// The scale of one sensitivity (1 "Elevé", 2 "Moyen", 3 "Faible").
struct TEchelleTendances {
  std::vector<Extended> SeuilsFavorables, SeuilsDefavorables;
  std::vector<int> NotesFavorables, NotesDefavorables;
  Extended SeuilNS = 0;
};

// Reads the scale; throws EKnowledgeError naming the element when a list cannot be read, when
// `Seuil` is absent, or when a direction's classes or words are fewer than its thresholds.
TEchelleTendances ChargeSeuilsTendance(const TXMLQualificatifsType& root, int sensibilite);

} // namespace zelvane::expert::qualifs
