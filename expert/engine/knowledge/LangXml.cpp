#include "expert/engine/knowledge/LangXml.h"

namespace zelvane::expert::lang {

namespace {
QString LeafText(const TXmlItem& item, pugi::xml_node parent, const char* what, const QString& code) {
  const QByteArray name = code.toUtf8();
  const pugi::xml_node leaf = parent.child(name.constData());
  const QString text = QString::fromUtf8(leaf.text().get());
  if (!leaf || text.isEmpty())
    item.Fail((QByteArray(what) + '/' + name).constData(),
              QStringLiteral("Impossible de convertir le variant de type (Null) en type (String)"));
  return text;
}
} // namespace

QString TXMLLangEntryType::LibelleEn(const QString& code) const { return LeafText(*this, FNode.child("Libelle"), "Libelle", code); }

QString TXMLLangEntryType::DefinitionEn(const QString& code) const {
  return LeafText(*this, FNode.child("Definition"), "Definition", code);
}

QString TXMLLangEntryType::QualificatifEn(const QString& code, int index) const {
  const TXMLLangueListType list = Qualificatifs().Langue(code);
  const QByteArray where = "Qualificatifs/" + code.toUtf8();
  if (list.IsNull()) Fail(where.constData(), QStringLiteral("liste absente"));
  if (index < 0 || index >= list.Count())
    Fail(where.constData(), QStringLiteral("position %1 absente (%2 éléments)").arg(index).arg(list.Count()));
  return list.Items(index);
}

TXMLLangEntryType TXMLLangType::FirstNamed(const QString& nom, int limit) const {
  const QByteArray key = nom.toUtf8();
  int n = 0;
  for (pugi::xml_node c = FRoot.first_child(); c && (limit < 0 || n < limit); c = c.next_sibling(), ++n)
    if (c.type() == pugi::node_element && key == c.attribute("nom").value()) return TXMLLangEntryType(c);
  return TXMLLangEntryType();
}

QString TXMLLangType::LibelleLangue(const QString& nom, const QString& code) const {
  const TXMLLangEntryType e = FirstNamed(nom, -1);
  return e.IsNull() ? nom : e.LibelleEn(code);
}

void TXMLLangType::QualificatifLangue(const QString& nom, int index, const QString& code, QString& text) const {
  const QByteArray key = nom.toUtf8();
  for (pugi::xml_node c = FRoot.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && key == c.attribute("nom").value())
      text = TXMLLangEntryType(c).QualificatifEn(code, index);
}

QString TXMLLangType::QualificatifFacteur(const QString& nom, int d, int nbFacteurs, const QString& code) const {
  const TXMLLangEntryType e = FirstNamed(nom, nbFacteurs);
  return e.IsNull() ? QString() : e.QualificatifEn(code, d + 1);
}

QString TXMLLangType::DefinitionFacteur(const QString& nom, int nbFacteurs, const QString& code) const {
  const TXMLLangEntryType e = FirstNamed(nom, nbFacteurs);
  return e.IsNull() ? QString() : e.DefinitionEn(code);
}

QString TXMLLangType::DefinitionCritere(const QString& nom, const QString& code) const {
  const TXMLLangEntryType e = criteres().FindByNom(nom);
  return e.IsNull() ? QString() : e.DefinitionEn(code);
}

TXMLLangType GetLang(const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.child("lang");
  if (!root) throw EKnowledgeError(QStringLiteral("lang.xml : l'élément racine n'est pas \"lang\""));
  return TXMLLangType(root);
}

} // namespace zelvane::expert::lang
