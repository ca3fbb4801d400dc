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

int TXMLLangueListType::Count() const {
  int n = 0;
  for (pugi::xml_node c = FNode.child("elem"); c; c = c.next_sibling("elem")) ++n;
  return n;
}

QString TXMLLangueListType::Items(int index) const {
  int n = 0;
  for (pugi::xml_node c = FNode.child("elem"); c; c = c.next_sibling("elem"))
    if (n++ == index) return QString::fromUtf8(c.text().get());
  Fail("elem", QStringLiteral("position %1 absente (%2 éléments)").arg(index).arg(n));
}

void TXMLLangueListType::SetItems(int index, const QString& text) {
  int n = 0;
  for (pugi::xml_node c = FNode.child("elem"); c; c = c.next_sibling("elem"))
    if (n++ == index) {
      c.text().set(text.toUtf8().constData());
      return;
    }
  Fail("elem", QStringLiteral("position %1 absente (%2 éléments)").arg(index).arg(n));
}

void TXMLLangueListType::Add(const QString& text) { FNode.append_child("elem").text().set(text.toUtf8().constData()); }

void TXMLLangueListType::Insert(int index, const QString& text) {
  int n = 0;
  for (pugi::xml_node c = FNode.child("elem"); c; c = c.next_sibling("elem"))
    if (n++ == index) {
      FNode.insert_child_before("elem", c).text().set(text.toUtf8().constData());
      return;
    }
  Add(text);
}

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
