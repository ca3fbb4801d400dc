#include "expert/engine/model/LanguageSwitch.h"

#include "expert/engine/model/Collections.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/LangXml.h"
#include "expert/engine/model/ModelDictionary.h"

namespace zelvane::expert {

using lang::GetLang;
using lang::TXMLLangType;
using lang::TXMLLangEntryType;

QString CodeLangue(int index) {
  switch (index) {
    case 1: return QStringLiteral("Eng");
    case 2: return QStringLiteral("Ger");
    default: return QStringLiteral("Fra");
  }
}

namespace {
// Whether `text` equals `code` once blanks and "-" are dropped from it (`code` has none).
bool MemeCode(const char* text, const QByteArray& code) {
  int i = 0;
  for (const char* c = text; *c; ++c) {
    if (*c == '-' || *c == ' ' || *c == '\t' || *c == '\r' || *c == '\n') continue;
    if (i >= code.size() || code.at(i) != *c) return false;
    ++i;
  }
  return i == code.size();
}
} // namespace

QString NomDeBase(const TObjBase& object) {
  const QByteArray code = TObjBase::CodeNormal(object.Code).toUtf8();
  if (code.isEmpty()) return object.Libelle;
  const pugi::xml_node root = DataModuleRef().Objects().document_element();
  for (const char* section : {"facteurs", "elementaires", "controles", "tableaux"})
    for (pugi::xml_node item = root.child(section).first_child(); item; item = item.next_sibling())
      if (item.type() == pugi::node_element && MemeCode(item.child("Code").text().get(), code))
        return QString::fromUtf8(item.attribute("nom").value());
  return object.Libelle;
}

QString GetLibelleLangue(const QString& nom) {
  return GetLang(DataModuleRef().Lang()).LibelleLangue(nom, Defs().LangueCourante);
}

void GetQualificatifLangue(const TObjBase& object, int index, QString& text) {
  GetLang(DataModuleRef().Lang()).QualificatifLangue(object.Libelle, index, Defs().LangueCourante, text);
}

void ChangeLangue(int index, bool relabel, TComposantes* facteurs, TComposantes* criteres) {
  Defs().LangueCourante = CodeLangue(index);
  if (!relabel) return;
  // Objects are found in lang.xml by their knowledge-base name, so that a label of another
  // language does not lose them.
  if (facteurs)
    for (TObjBase* o : *facteurs) o->SetLibelleLangue(GetLibelleLangue(NomDeBase(*o)));
  if (criteres)
    for (TObjBase* o : *criteres) o->SetLibelleLangue(o->GetLibelleLangue());
  TDictionnaireModele* dictionary = DictionnaireModele();
  if (!dictionary) return;
  const TXMLLangType lang = GetLang(DataModuleRef().Lang());
  dictionary->Iterate([&](const QString& cle, TObjBase* o) {
    // The dictionary keeps the knowledge-base names as keys.
    const QByteArray key = cle.toUtf8();
    QString name = o->Libelle;
    for (pugi::xml_node c = lang.Node().first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && key == c.attribute("nom").value())
        name = TXMLLangEntryType(c).LibelleEn(Defs().LangueCourante);
    o->Libelle = name;
    return true;
  });
}

} // namespace zelvane::expert
