#pragma once
// Binding of the note template concepts.xml:
//
//   Concepts: dummy (plain marker), concept ..., TitreStyle / Styles ..., Params
//   concept [SautPage]: dummy, condition ..., Titre, Analyse ..., Tableau ...
//   Analyse [Size Color Style Align Before Puces Solidaire NoReturn Bordure]:
//     Francais, Anglais, chp ..., condition ..., Definition, Graphique
//   Tableau [Colonnes Referentiel Size VAlign NoReturn]: condition ..., Ligne / Cellule ...
//
// Attributes are tested for presence before they are read: an absent attribute is "not set".
#include "expert/engine/knowledge/XmlItem.h"

namespace zelvane::expert::concepts {

inline constexpr const char* kConceptsXml = "concepts.xml";

class TXMLConceptsItem : public TXmlItem {
public:
  TXMLConceptsItem() = default;
  explicit TXMLConceptsItem(pugi::xml_node n) : TXmlItem(n, kConceptsXml, n.name()) {}
  // Generic node queries.
  bool HasChildNodes() const { return bool(FNode.first_child()); }
  QString NodeText() const { return QString::fromUtf8(FNode.text().get()); }

protected:
  template <class T>
  T Single(const char* name) const { return T(FNode.child(name)); }
  template <class T>
  TXmlItems<T> List(const char* name) const { return TXmlItems<T>(FNode, name, kConceptsXml); }
};

class TXMLConditionType;
class TXMLAnalyseType;

class TXMLOuType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_TEXT(dummy)
  TXmlItems<TXMLConditionType> condition() const;
};

class TXMLConditionType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_TEXT(Expression)
  ZV_XML_ATTR_TEXT(A)
  ZV_XML_ATTR_TEXT(B)
  ZV_XML_ATTR_TEXT(Periode)
  ZV_XML_ATTR_INT(Variable)
  TXMLOuType ou() const { return Single<TXMLOuType>("ou"); }
};
using TXMLConditionTypeList = TXmlItems<TXMLConditionType>;
inline TXmlItems<TXMLConditionType> TXMLOuType::condition() const { return List<TXMLConditionType>("condition"); }

class TXMLTitreType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_INT(Niveau)
  ZV_XML_ATTR_INT(NoNum)
  ZV_XML_TEXT(Francais)
  ZV_XML_TEXT(Anglais)
};

class TXMLChpType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_INT(id)
  ZV_XML_ATTR_TEXT(Variable)
  ZV_XML_ATTR_TEXT(Type)
  ZV_XML_ATTR_TEXT(Mask)
  ZV_XML_ATTR_INT(NoDevise)
  ZV_XML_ATTR_TEXT(Expression)
  ZV_XML_ATTR_TEXT(A)
  ZV_XML_ATTR_TEXT(B)
  ZV_XML_ATTR_TEXT(Dossier)
  ZV_XML_ATTR_TEXT(AppGlobale)
  bool HasPeriode() const { return HasAttribute("Periode"); }
  // "N" when absent.
  QString Periode() const { return HasPeriode() ? Attribute("Periode") : QStringLiteral("N"); }
  void SetPeriode(const QString& v) { SetAttribute("Periode", v); }
  QString Francais() const { return Text("Francais"); }
  QString Anglais() const { return Text("Anglais"); }
};
using TXMLChpTypeList = TXmlItems<TXMLChpType>;

class TXMLDefinitionType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_TEXT(Facteur)
  bool HasBefore() const { return HasAttribute("Before"); }
  int Before() const { return AttributeInteger("Before"); }
};

class TXMLGraphiqueType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_TEXT(Variable)
  ZV_XML_ATTR_TEXT(Type)
  TXmlItems<TXMLAnalyseType> Analyse() const;
};

class TXMLAnalyseType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_INT(Size)
  ZV_XML_ATTR_TEXT(Color)
  ZV_XML_ATTR_TEXT(Style)
  ZV_XML_ATTR_TEXT(Align)
  ZV_XML_ATTR_INT(Before)
  ZV_XML_ATTR_INT(Puces)
  ZV_XML_ATTR_INT(Solidaire)
  bool HasNoReturn() const { return HasAttribute("NoReturn"); }
  int NoReturn() const { return AttributeInteger("NoReturn"); }
  bool HasBordure() const { return HasAttribute("Bordure"); }
  QString Bordure() const { return Attribute("Bordure"); }
  ZV_XML_TEXT(Francais)
  ZV_XML_TEXT(Anglais)
  TXMLChpTypeList chp() const { return List<TXMLChpType>("chp"); }
  TXMLConditionTypeList condition() const { return List<TXMLConditionType>("condition"); }
  TXMLDefinitionType Definition() const { return Single<TXMLDefinitionType>("Definition"); }
  TXMLGraphiqueType Graphique() const { return Single<TXMLGraphiqueType>("Graphique"); }
};
using TXMLAnalyseTypeList = TXmlItems<TXMLAnalyseType>;
inline TXmlItems<TXMLAnalyseType> TXMLGraphiqueType::Analyse() const { return List<TXMLAnalyseType>("Analyse"); }

class TXMLCelluleType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_TEXT(Style)
  ZV_XML_ATTR_TEXT(Fonds)
  ZV_XML_ATTR_TEXT(Align)
  ZV_XML_ATTR_INT(Width)
  ZV_XML_ATTR_INT(RightBorder)
  bool HasSize() const { return HasAttribute("Size"); }
  int Size() const { return AttributeInteger("Size"); }
  ZV_XML_ATTR_TEXT(Variable)
  ZV_XML_ATTR_TEXT(Type)
  ZV_XML_ATTR_TEXT(Periode)
  ZV_XML_ATTR_INT(NoDevise)
  bool HasMask() const { return HasAttribute("Mask"); }
  QString Mask() const { return Attribute("Mask"); }
  ZV_XML_TEXT(Francais)
  ZV_XML_TEXT(Anglais)
  TXMLConditionTypeList condition() const { return List<TXMLConditionType>("condition"); }
  TXMLAnalyseTypeList Analyse() const { return List<TXMLAnalyseType>("Analyse"); }
};
using TXMLCelluleTypeList = TXmlItems<TXMLCelluleType>;

class TXMLLigneType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  TXMLCelluleTypeList Cellule() const { return List<TXMLCelluleType>("Cellule"); }
  TXMLConditionTypeList condition() const { return List<TXMLConditionType>("condition"); }
};
using TXMLLigneTypeList = TXmlItems<TXMLLigneType>;

class TXMLTableauType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_INT(Colonnes)
  ZV_XML_ATTR_TEXT(Referentiel)
  bool HasSize() const { return HasAttribute("Size"); }
  int Size() const { return AttributeInteger("Size"); }
  TXMLConditionTypeList condition() const { return List<TXMLConditionType>("condition"); }
  TXMLLigneTypeList Ligne() const { return List<TXMLLigneType>("Ligne"); }
};
using TXMLTableauTypeList = TXmlItems<TXMLTableauType>;

class TXMLConceptType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_INT(SautPage)
  ZV_XML_TEXT(dummy)
  TXMLConditionTypeList condition() const { return List<TXMLConditionType>("condition"); }
  TXMLTitreType Titre() const { return Single<TXMLTitreType>("Titre"); }
  TXMLAnalyseTypeList Analyse() const { return List<TXMLAnalyseType>("Analyse"); }
  TXMLTableauTypeList Tableau() const { return List<TXMLTableauType>("Tableau"); }
};
using TXMLConceptTypeList = TXmlItems<TXMLConceptType>;

class TXMLStylesType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_INT(Niveau)
  ZV_XML_ATTR_TEXT(FontName)
  ZV_XML_ATTR_INT(Size)
  ZV_XML_ATTR_TEXT(Color)
  ZV_XML_ATTR_TEXT(Style)
};

class TXMLTitreStyleType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  TXmlItems<TXMLStylesType> Styles() const { return List<TXMLStylesType>("Styles"); }
};

// A child of Params with one integer attribute per setting.
class TXMLParamType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_ATTR_INT(SeuilTresFavorable)
  ZV_XML_ATTR_INT(SeuilTresDefavorable)
  ZV_XML_ATTR_INT(Taille)
  ZV_XML_ATTR_INT(Size)
};
using TXMLSeuilsType = TXMLParamType;
using TXMLGraphType = TXMLParamType;
using TXMLPoliceType = TXMLParamType;
using TXMLCriteresType = TXMLParamType;
using TXMLDefinitionPolicePlusouMoinsType = TXMLParamType;

class TXMLParamsType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  TXMLSeuilsType Seuils() const { return Single<TXMLSeuilsType>("Seuils"); }
  TXMLGraphType Graph() const { return Single<TXMLGraphType>("Graph"); }
  TXMLPoliceType Police() const { return Single<TXMLPoliceType>("Police"); }
  TXMLCriteresType Criteres() const { return Single<TXMLCriteresType>("Criteres"); }
  TXMLDefinitionPolicePlusouMoinsType DefinitionPolicePlusouMoins() const {
    return Single<TXMLDefinitionPolicePlusouMoinsType>("DefinitionPolicePlusouMoins");
  }
};

class TXMLConceptsType : public TXMLConceptsItem {
public:
  using TXMLConceptsItem::TXMLConceptsItem;
  ZV_XML_TEXT(dummy)
  TXMLConceptTypeList Concept() const { return List<TXMLConceptType>("concept"); }
  TXMLTitreStyleType TitreStyle() const { return Single<TXMLTitreStyleType>("TitreStyle"); }
  TXMLParamsType Params() const { return Single<TXMLParamsType>("Params"); }
};

// Throws EKnowledgeError when the root is not `Concepts`.
TXMLConceptsType GetConcepts(const pugi::xml_document& doc);

} // namespace zelvane::expert::concepts
