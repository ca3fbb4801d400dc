#include "expert/engine/knowledge/ObjectsXml.h"

namespace zelvane::expert {

const char* const TXMLFacteurType::kNoteListNames[15] = {
    "IntrinsequeExig", "IntrinsequeMoy", "IntrinsequeInd", "ViabiliteExig",   "ViabiliteMoy",
    "ViabiliteInd",    "RealismeExig",   "RealismeMoy",    "RealismeInd",     "RentabiliteExig",
    "RentabiliteMoy",  "RentabiliteInd", "SecuriteExig",   "SecuriteMoy",     "SecuriteInd"};

int TXMLComposantesType::Count() const {
  int n = 0;
  for (pugi::xml_node c = FNode.child("Composante"); c; c = c.next_sibling("Composante")) ++n;
  return n;
}

QString TXMLComposantesType::Items(int index) const {
  int n = 0;
  for (pugi::xml_node c = FNode.child("Composante"); c; c = c.next_sibling("Composante"))
    if (n++ == index) return QString::fromUtf8(c.text().get());
  Fail("Composante", QStringLiteral("élément n° %1 absent").arg(index + 1));
}

void TXMLComposantesType::Add(const QString& name) {
  FNode.append_child("Composante").text().set(name.toUtf8().constData());
}

void TXMLComposantesType::Insert(int index, const QString& name) {
  int n = 0;
  for (pugi::xml_node c = FNode.child("Composante"); c; c = c.next_sibling("Composante"))
    if (n++ == index) {
      FNode.insert_child_before("Composante", c).text().set(name.toUtf8().constData());
      return;
    }
  Add(name);
}

TXMLComposantesType TXMLTableauType::ComposantesForWrite() {
  pugi::xml_node c = FNode.child("Composantes");
  return TXMLComposantesType(c ? c : FNode.append_child("Composantes"));
}

double TXMLSmileyType::note(int k) const {
  static const char* const names[5] = {"note1", "note2", "note3", "note4", "note5"};
  return Real(names[k - 1]);
}

TXMLObjectsType GetObjects(const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.child("objects");
  if (!root) throw EKnowledgeError(QStringLiteral("objects.xml : l'élément racine n'est pas \"objects\""));
  return TXMLObjectsType(root);
}

} // namespace zelvane::expert
