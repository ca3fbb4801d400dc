#pragma once
// Binding of the knowledge base objects.xml:
//
//   objects
//     Appreciation / Appreciation ...   elementaires / elementaire ...   facteurs / facteur ...
//     tableaux / tableau ...            controles / controle ...          criteres / criteres ...
//     Smileys / smileys ...             [Definitions: help texts of the object editor]
//
// Values are element texts, except `nom`, an attribute.
#include "expert/engine/knowledge/XmlItem.h"

namespace zelvane::expert {

inline constexpr const char* kObjectsXml = "objects.xml";

class TXMLElementaireType : public TXmlItem {
public:
  TXMLElementaireType() = default;
  explicit TXMLElementaireType(pugi::xml_node n, const char* kind = "elementaire") : TXmlItem(n, kObjectsXml, kind) {}
  ZV_XML_TEXT(Code)
  ZV_XML_TEXT(Mask)
  ZV_XML_INT(MultiplyBy)
  void SetIsMonetaire(bool v) { SetBoolean("IsMonetaire", v); }
  void SetDecalage(std::uint8_t v) { SetInteger("Decalage", v); }
  void SetTransversFavo(int v) { SetInteger("TransversFavo", v); }
  void SetTypeTransvers(std::uint16_t v) { SetInteger("TypeTransvers", v); }
  // Optional fields: absent reads False or 0.
  bool IsMonetaire() const { return BooleanOr("IsMonetaire", false); }
  std::uint8_t Decalage() const { return Has("Decalage") ? Byte("Decalage") : 0; }
  int TransversFavo() const { return IntegerOr("TransversFavo", 0); }
  std::uint16_t TypeTransvers() const { return Has("TypeTransvers") ? Word("TypeTransvers") : 0; }
};

class TXMLControleType : public TXMLElementaireType {
public:
  TXMLControleType() = default;
  explicit TXMLControleType(pugi::xml_node n, const char* kind = "controle") : TXMLElementaireType(n, kind) {}
  ZV_XML_WORD(PreoccupantId)
  ZV_XML_WORD(PreoccupantDiag)
  ZV_XML_WORD(PreoccupantHint)
  ZV_XML_WORD(BloquantId)
  ZV_XML_WORD(BloquantDiag)
  ZV_XML_WORD(BloquantHint)
  ZV_XML_WORD(isNS)
  ZV_XML_BOOL(Ajustement)
};

class TXMLFacteurType : public TXMLControleType {
public:
  TXMLFacteurType() = default;
  explicit TXMLFacteurType(pugi::xml_node n) : TXMLControleType(n, "facteur") {}
  ZV_XML_BOOL(Diagnostic)
  ZV_XML_BOOL(AppreciationGlobale)
  ZV_XML_BOOL(ConsultFact)
  ZV_XML_WORD(Qualificatif)
  ZV_XML_BOOL(MasquerSiZero)
  ZV_XML_BOOL(MasquerSiNS)
  ZV_XML_TEXT(Categorie)
  ZV_XML_BOOL(AcceptabiliteOn)
  ZV_XML_REAL(StdExig)
  ZV_XML_REAL(StdMoy)
  ZV_XML_REAL(StdInd)
  ZV_XML_REAL(PireExig)
  ZV_XML_REAL(PireMoy)
  ZV_XML_REAL(PireInd)
  ZV_XML_BYTE(local)
  ZV_XML_TEXT(Composantes)
  ZV_XML_TEXT(Formule)
  ZV_XML_TEXT(NomAbrege)
  ZV_XML_BYTE(ElementNeutre)
  ZV_XML_BYTE(FormuleId)
  ZV_XML_WORD(QualificatifID)
  ZV_XML_BYTE(evaluateIndex)
  ZV_XML_BYTE(exigence)
  ZV_XML_WORD(FiltresId)
  ZV_XML_TEXT(Filtres)
  ZV_XML_BOOL(Historique)
  ZV_XML_TEXT(TranchesStr)
  ZV_XML_TEXT(ValeurExigStr)
  ZV_XML_TEXT(ValeurMoyStr)
  ZV_XML_TEXT(ValeurIndStr)
  ZV_XML_TEXT(ValeurMaxStr)
  ZV_XML_TEXT(ValeurMinStr)
  ZV_XML_INT(ViabiliteCoeff)
  ZV_XML_INT(RealismeCoeff)
  ZV_XML_INT(SecuriteCoeff)
  ZV_XML_INT(RentabiliteCoeff)
  ZV_XML_INT(HViabiliteCoeff)
  ZV_XML_INT(HRealismeCoeff)
  ZV_XML_INT(HSecuriteCoeff)
  ZV_XML_INT(HRentabiliteCoeff)
  ZV_XML_TEXT(IntrinsequeExig)
  ZV_XML_TEXT(IntrinsequeMoy)
  ZV_XML_TEXT(IntrinsequeInd)
  ZV_XML_TEXT(ViabiliteExig)
  ZV_XML_TEXT(ViabiliteMoy)
  ZV_XML_TEXT(ViabiliteInd)
  ZV_XML_TEXT(RealismeExig)
  ZV_XML_TEXT(RealismeMoy)
  ZV_XML_TEXT(RealismeInd)
  ZV_XML_TEXT(RentabiliteExig)
  ZV_XML_TEXT(RentabiliteMoy)
  ZV_XML_TEXT(RentabiliteInd)
  ZV_XML_TEXT(SecuriteExig)
  ZV_XML_TEXT(SecuriteMoy)
  ZV_XML_TEXT(SecuriteInd)

  // Names of the fifteen note lists, in the order of the factor's note lists 0 to 14.
  static const char* const kNoteListNames[15];
  QString NoteList(int index) const { return Text(kNoteListNames[index]); }
  void SetNoteList(int index, const QString& v) { SetText(kNoteListNames[index], v); }
};

// The components of a table: one object name per `Composante`.
class TXMLComposantesType : public TXmlItem {
public:
  TXMLComposantesType() = default;
  explicit TXMLComposantesType(pugi::xml_node n) : TXmlItem(n, kObjectsXml, "Composantes") {}
  int Count() const;
  QString Items(int index) const;
  void Add(const QString& name);
  void Insert(int index, const QString& name);
};

class TXMLTableauType : public TXmlItem {
public:
  TXMLTableauType() = default;
  explicit TXMLTableauType(pugi::xml_node n) : TXmlItem(n, kObjectsXml, "tableau") {}
  ZV_XML_TEXT(Code)
  ZV_XML_TEXT(inifile)
  ZV_XML_TEXT(Mask)
  ZV_XML_INT(MultiplyBy)
  ZV_XML_TEXT(referentiel)
  ZV_XML_TEXT(Mask2)
  ZV_XML_REAL(total1)
  // Reads without changing the document; an absent list has no item.
  TXMLComposantesType Composantes() const { return TXMLComposantesType(FNode.child("Composantes")); }
  TXMLComposantesType ComposantesForWrite();
};

class TXMLCritereType : public TXmlItem {
public:
  TXMLCritereType() = default;
  explicit TXMLCritereType(pugi::xml_node n) : TXmlItem(n, kObjectsXml, "criteres") {}
  ZV_XML_INT(Code)
  ZV_XML_INT(id)
  ZV_XML_INT(qualif)
  ZV_XML_INT(indice)
  ZV_XML_TEXT(ValeursExig)
  ZV_XML_TEXT(ValeursMoy)
  ZV_XML_TEXT(ValeursInd)
  ZV_XML_TEXT(NoteEtenduePos)
  ZV_XML_TEXT(NoteEtendueNeg)
  // The stored weight; a value of 1 or more is in tenths.
  double CoeffStored() const { return Real("Coeff"); }
  void SetCoeff(double v) { SetReal("Coeff", v); }
  // The weight of the criterion in the global appreciation.
  double Coeff() const {
    const double v = CoeffStored();
    return v >= 1 ? v / 10 : v;
  }
};

class TXMLSmileyType : public TXmlItem {
public:
  TXMLSmileyType() = default;
  explicit TXMLSmileyType(pugi::xml_node n) : TXmlItem(n, kObjectsXml, "smileys") {}
  ZV_XML_REAL(note1)
  ZV_XML_REAL(note2)
  ZV_XML_REAL(note3)
  ZV_XML_REAL(note4)
  ZV_XML_REAL(note5)
  double note(int k) const; // k from 1 to 5
};

class TXMLAppreciationType : public TXmlItem {
public:
  TXMLAppreciationType() = default;
  explicit TXMLAppreciationType(pugi::xml_node n) : TXmlItem(n, kObjectsXml, "Appreciation") {}
  ZV_XML_TEXT(NoteEtenduePos)
  ZV_XML_TEXT(NoteEtendueNeg)
  ZV_XML_TEXT(ValeursExig)
  ZV_XML_TEXT(ValeursMoy)
  ZV_XML_TEXT(ValeursInd)
};

using TXMLAppreciationsType = TXmlItems<TXMLAppreciationType>;
using TXMLElementairesType = TXmlItems<TXMLElementaireType>;
using TXMLFacteursType = TXmlItems<TXMLFacteurType>;
using TXMLTableauxType = TXmlItems<TXMLTableauType>;
using TXMLControlesType = TXmlItems<TXMLControleType>;
using TXMLCriteresType = TXmlItems<TXMLCritereType>;
using TXMLSmileysType = TXmlItems<TXMLSmileyType>;

class TXMLObjectsType {
public:
  TXMLObjectsType() = default;
  explicit TXMLObjectsType(pugi::xml_node root) : FRoot(root) {}
  pugi::xml_node Node() const { return FRoot; }
  bool IsNull() const { return !FRoot; }
  TXMLAppreciationsType Appreciation() const { return {FRoot.child("Appreciation"), "Appreciation", kObjectsXml}; }
  TXMLElementairesType elementaires() const { return {FRoot.child("elementaires"), "elementaire", kObjectsXml}; }
  TXMLFacteursType facteurs() const { return {FRoot.child("facteurs"), "facteur", kObjectsXml}; }
  TXMLTableauxType tableaux() const { return {FRoot.child("tableaux"), "tableau", kObjectsXml}; }
  TXMLControlesType controles() const { return {FRoot.child("controles"), "controle", kObjectsXml}; }
  TXMLCriteresType criteres() const { return {FRoot.child("criteres"), "criteres", kObjectsXml}; }
  TXMLSmileysType Smileys() const { return {FRoot.child("Smileys"), "smileys", kObjectsXml}; }

private:
  pugi::xml_node FRoot;
};

// The root binding of a loaded objects.xml; throws EKnowledgeError when its root is not `objects`.
TXMLObjectsType GetObjects(const pugi::xml_document& doc);

} // namespace zelvane::expert
