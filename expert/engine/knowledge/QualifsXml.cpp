#include "expert/engine/knowledge/QualifsXml.h"

#include "expert/engine/knowledge/LenientNumber.h"

namespace zelvane::expert::qualifs {

QString TXMLSensType::Valeurs(int sensibilite) const {
  switch (sensibilite) {
    case 1: return Valeurs1();
    case 3: return Valeurs3();
    default: return Valeurs2();
  }
}

TXMLQualificatifsType GetQualificatifs(const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.child("Qualificatifs");
  if (!root) throw EKnowledgeError(QStringLiteral("Qualifs.xml : l'élément racine n'est pas \"Qualificatifs\""));
  return TXMLQualificatifsType(root);
}

namespace {

void ReadDirection(const TXMLSensType& numbers, const TXMLSensType& words, int sensibilite,
                   std::vector<Extended>& seuils, std::vector<int>& notes) {
  const char* valeursName = sensibilite == 1 ? "Valeurs1" : sensibilite == 3 ? "Valeurs3" : "Valeurs2";
  if (numbers.IsNull()) throw EKnowledgeError(QStringLiteral("Qualifs.xml : élément \"Tendances/Favorable\" ou \"Tendances/Defavorable\" absent"));
  try {
    seuils = ReadCommaOnlyList(numbers.Valeurs(sensibilite));
  } catch (const std::exception& e) {
    numbers.Fail(valeursName, QString::fromUtf8(e.what()));
  }
  notes.clear();
  for (const QString& item : SplitList(numbers.Notes(), QLatin1Char(' '))) {
    bool ok = false;
    const int v = item.toInt(&ok);
    if (!ok) numbers.Fail("Notes", QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(item));
    notes.push_back(v);
  }
  if (notes.size() < seuils.size())
    numbers.Fail("Notes", QStringLiteral("%1 classes pour %2 seuils").arg(notes.size()).arg(seuils.size()));
  for (const TXMLQualifListType& list : {words.Masculin(), words.Feminin()})
    if (std::size_t(list.IsNull() ? 0 : list.Count()) < seuils.size())
      words.Fail(list.IsNull() ? "Masculin" : list.Node().name(),
                 QStringLiteral("%1 qualificatifs pour %2 seuils").arg(list.IsNull() ? 0 : list.Count()).arg(seuils.size()));
}

} // namespace

TEchelleTendances ChargeSeuilsTendance(const TXMLQualificatifsType& root, int sensibilite) {
  const TXMLTendancesType t = root.Tendances();
  if (t.IsNull()) throw EKnowledgeError(QStringLiteral("Qualifs.xml : élément \"Tendances\" absent"));
  TEchelleTendances e;
  ReadDirection(t.Favorable(), t.Francais().Favorable(), sensibilite, e.SeuilsFavorables, e.NotesFavorables);
  ReadDirection(t.Defavorable(), t.Francais().Defavorable(), sensibilite, e.SeuilsDefavorables, e.NotesDefavorables);
  e.SeuilNS = t.Seuil();
  return e;
}

} // namespace zelvane::expert::qualifs
