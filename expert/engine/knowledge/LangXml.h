#pragma once
// Binding and look-ups of the labels file lang.xml:
//
//   lang
//     facteur nom=... / Libelle/{Fra,Eng,Ger}  Qualificatifs/{Fra,Eng,Ger}/elem ...  Definition/{code}
//     critere nom=... / (the same)
//     elementaire nom=... / Libelle/{...}  Definition/{...}
//
// Every `facteur` entry comes first: the look-ups of a factor's qualifiers and definition read
// only the first N entries, N the number of factors of the model.
#include "expert/engine/knowledge/XmlTextList.h"

namespace zelvane::expert::lang {

inline constexpr const char* kLangXml = "lang.xml";

// A language list of `elem` texts (the qualifiers of one language).
using TXMLLangueListType = TXmlTextList;
inline TXMLLangueListType LangueList(pugi::xml_node n) { return TXmlTextList(n, kLangXml, "Qualificatifs", "elem"); }
using TXMLFraType = TXMLLangueListType;
using TXMLEngType = TXMLLangueListType;
using TXMLGerType = TXMLLangueListType;

class TXMLLibelleType : public TXmlItem {
public:
  TXMLLibelleType() = default;
  explicit TXMLLibelleType(pugi::xml_node n) : TXmlItem(n, kLangXml, "Libelle") {}
  ZV_XML_TEXT(Fra)
  ZV_XML_TEXT(Eng)
  ZV_XML_TEXT(Ger)
};

class TXMLQualificatifsType : public TXmlItem {
public:
  TXMLQualificatifsType() = default;
  explicit TXMLQualificatifsType(pugi::xml_node n) : TXmlItem(n, kLangXml, "Qualificatifs") {}
  TXMLFraType Fra() const { return LangueList(FNode.child("Fra")); }
  TXMLEngType Eng() const { return LangueList(FNode.child("Eng")); }
  TXMLGerType Ger() const { return LangueList(FNode.child("Ger")); }
  TXMLLangueListType Langue(const QString& code) const { return LangueList(FNode.child(code.toUtf8().constData())); }
};

// An entry of lang.xml (facteur, critere or elementaire).
class TXMLLangEntryType : public TXmlItem {
public:
  TXMLLangEntryType() = default;
  explicit TXMLLangEntryType(pugi::xml_node n) : TXmlItem(n, kLangXml, n.name()) {}
  TXMLLibelleType Libelle() const { return TXMLLibelleType(FNode.child("Libelle")); }
  TXMLQualificatifsType Qualificatifs() const { return TXMLQualificatifsType(FNode.child("Qualificatifs")); }
  // Text of Libelle/<code>; throws EKnowledgeError when it is absent or empty.
  QString LibelleEn(const QString& code) const;
  // Text of Definition/<code>; throws EKnowledgeError when it is absent or empty.
  QString DefinitionEn(const QString& code) const;
  // Item `index` of Qualificatifs/<code>; throws EKnowledgeError when there is none.
  QString QualificatifEn(const QString& code, int index) const;
};
using TXMLFacteurLangType = TXMLLangEntryType;
using TXMLCritereLangType = TXMLLangEntryType;
using TXMLElementaireLangType = TXMLLangEntryType;

class TXMLLangType {
public:
  explicit TXMLLangType(pugi::xml_node root) : FRoot(root) {}
  pugi::xml_node Node() const { return FRoot; }
  TXmlItems<TXMLLangEntryType> facteurs() const { return {FRoot, "facteur", kLangXml}; }
  TXmlItems<TXMLLangEntryType> criteres() const { return {FRoot, "critere", kLangXml}; }
  TXmlItems<TXMLLangEntryType> elementaires() const { return {FRoot, "elementaire", kLangXml}; }

  // Label of `nom` in language `code`: the first entry of any kind with that nom; `nom` itself
  // when there is none.
  QString LibelleLangue(const QString& nom, const QString& code) const;
  // Qualifier `index` of the last entry named `nom`; `text` unchanged when there is none.
  void QualificatifLangue(const QString& nom, int index, const QString& code, QString& text) const;
  // Qualifier for the diagnostic index d of a factor: item d + 1 among the first `nbFacteurs`
  // entries; empty when the factor has no entry there.
  QString QualificatifFacteur(const QString& nom, int d, int nbFacteurs, const QString& code) const;
  // Definition of a factor among the first `nbFacteurs` entries; empty when it has no entry there.
  QString DefinitionFacteur(const QString& nom, int nbFacteurs, const QString& code) const;
  // Definition of a criterion among the `critere` entries; empty when it has no entry.
  QString DefinitionCritere(const QString& nom, const QString& code) const;

private:
  TXMLLangEntryType FirstNamed(const QString& nom, int limit) const;
  pugi::xml_node FRoot;
};

// The root binding of a loaded lang.xml; throws EKnowledgeError when its root is not `lang`.
TXMLLangType GetLang(const pugi::xml_document& doc);

} // namespace zelvane::expert::lang
