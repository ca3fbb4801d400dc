#pragma once
// Sector statistics (QEVValeurs1.xml for NAF 2003 codes, QEVValeurs2.xml for NAF 2008) and the
// accessor that finds a sector's statistics of a factor:
//
//   secteurs / classe code=... : libelle, dernannee, annee date=... ...
//   annee: nombretotal, nombrenonconso, nombreconso, nombrefiltre, classement / entreprise ..., facteur ...
//   facteur code=... : libelle, valeurs type=... (all companies), valeurs (without extreme values)
//   valeurs: moyenne, mediane, ecartype, centile25, centile75
#include "expert/engine/knowledge/XmlItem.h"

#include <QHash>
#include <memory>

namespace zelvane::expert::secteurs {

class TXMLSecteursItem : public TXmlItem {
public:
  TXMLSecteursItem() = default;
  explicit TXMLSecteursItem(pugi::xml_node n) : TXmlItem(n, "QEVValeurs", n.name()) {}

protected:
  template <class T>
  TXmlItems<T> List(const char* name) const { return TXmlItems<T>(FNode, name, "QEVValeurs"); }
};

class TXMLValeursType : public TXMLSecteursItem {
public:
  using TXMLSecteursItem::TXMLSecteursItem;
  ZV_XML_ATTR_TEXT(type)
  ZV_XML_TEXT(moyenne)
  ZV_XML_TEXT(mediane)
  ZV_XML_TEXT(ecartype)
  ZV_XML_TEXT(centile25)
  ZV_XML_TEXT(centile75)
};
using TXMLValeursTypeList = TXmlItems<TXMLValeursType>;

class TXMLFacteurType : public TXMLSecteursItem {
public:
  using TXMLSecteursItem::TXMLSecteursItem;
  ZV_XML_ATTR_TEXT(code)
  ZV_XML_TEXT(libelle)
  TXMLValeursTypeList valeurs() const { return List<TXMLValeursType>("valeurs"); }
};
using TXMLFacteurTypeList = TXmlItems<TXMLFacteurType>;

class TXMLEntrepriseType : public TXMLSecteursItem {
public:
  using TXMLSecteursItem::TXMLSecteursItem;
  ZV_XML_ATTR_INT(position)
  ZV_XML_TEXT(siren)
  ZV_XML_TEXT(NoteSIGMA)
  ZV_XML_TEXT(NoteBILANsurCA)
  ZV_XML_TEXT(NoteSIG)
  ZV_XML_TEXT(NoteSTRBILAN)
  ZV_XML_TEXT(NoteACTIF)
  ZV_XML_TEXT(NotePASSIF)
  ZV_XML_TEXT(NoteDIVERS)
};
using TXMLEntrepriseTypeList = TXmlItems<TXMLEntrepriseType>;

class TXMLClassementType : public TXMLSecteursItem {
public:
  using TXMLSecteursItem::TXMLSecteursItem;
  ZV_XML_INT(nombre)
  TXMLEntrepriseTypeList entreprise() const { return List<TXMLEntrepriseType>("entreprise"); }
};

class TXMLAnneeType : public TXMLSecteursItem {
public:
  using TXMLSecteursItem::TXMLSecteursItem;
  ZV_XML_ATTR_INT(date)
  ZV_XML_INT(nombretotal)
  ZV_XML_INT(nombrenonconso)
  ZV_XML_INT(nombreconso)
  ZV_XML_INT(nombrefiltre)
  TXMLClassementType classement() const { return TXMLClassementType(FNode.child("classement")); }
  TXMLFacteurTypeList facteur() const { return List<TXMLFacteurType>("facteur"); }
};
using TXMLAnneeTypeList = TXmlItems<TXMLAnneeType>;

class TXMLClasseType : public TXMLSecteursItem {
public:
  using TXMLSecteursItem::TXMLSecteursItem;
  ZV_XML_ATTR_TEXT(code)
  ZV_XML_TEXT(libelle)
  ZV_XML_INT(dernannee)
  TXMLAnneeTypeList annee() const { return List<TXMLAnneeType>("annee"); }
};

class TXMLSecteursType : public TXMLSecteursItem {
public:
  using TXMLSecteursItem::TXMLSecteursItem;
  TXmlItems<TXMLClasseType> classe() const { return List<TXMLClasseType>("classe"); }
};

// The statistics file of a nomenclature.
QString NomFichierSecteurs(bool naf2003);

class TXMLAccesseur {
public:
  // Loads the file of the nomenclature from `folder` and indexes its classes by code (without
  // regard to case). Throws EKnowledgeError when the file cannot be read, a class has no code,
  // a year no date, or two classes share a code.
  TXMLAccesseur(const QString& folder, bool naf2003);
  ~TXMLAccesseur();

  TXMLSecteursType Racine() const;
  TXMLClasseType GetClasse(const QString& code) const;
  // The last `annee` of the class whose date is `year`; null when none.
  TXMLAnneeType GetAnnee(int year, const QString& code) const;
  // The year named by the class's `dernannee`; null when the class or that year is missing.
  TXMLAnneeType GetDerniereAnnee(const QString& code) const;
  // The first factor of the last year whose libelle equals `libelle` exactly.
  TXMLFacteurType GetFacteur(const QString& code, const QString& libelle) const;
  // First (all companies) and second (without extreme values) statistics of the factor; null
  // when the factor or the item is missing.
  TXMLValeursType GetValeurs(const QString& code, const QString& libelle) const;
  TXMLValeursType GetValeursFiltrees(const QString& code, const QString& libelle) const;
  int Count() const { return int(FClasses.size()); }

private:
  TXMLValeursType ValeursAt(const QString& code, const QString& libelle, int index) const;
  std::unique_ptr<pugi::xml_document> FDoc;
  QHash<QString, pugi::xml_node> FClasses;
};

} // namespace zelvane::expert::secteurs
