#include "expert/editors/ObjectReferences.h"

#include "expert/engine/knowledge/LenientNumber.h"
#include "shared/XmlFile.h"

#include <algorithm>

namespace zelvane::expert::editors {

namespace {
bool Egal(const QString& a, const QString& b) { return QString::compare(a.trimmed(), b, Qt::CaseInsensitive) == 0; }
bool Contient(const char* liste, const QString& nom) {
  const QStringList noms = SplitNames(shared::XmlText(liste));
  return std::any_of(noms.begin(), noms.end(), [&](const QString& n) { return Egal(n, nom); });
}
} // namespace

void EcritEnfant(pugi::xml_node element, const char* name, const QString& text) {
  pugi::xml_node c = element.child(name);
  if (!c) c = element.append_child(name);
  c.text().set(text.toUtf8().constData());
}

QStringList ObjetsQuiNomment(const pugi::xml_document& objects, const QString& nom) {
  QStringList out;
  const pugi::xml_node root = objects.document_element();
  for (pugi::xml_node f = root.child("facteurs").child("facteur"); f; f = f.next_sibling("facteur"))
    if (Contient(f.child_value("Composantes"), nom) || Contient(f.child_value("Filtres"), nom))
      out << shared::XmlText(f.attribute("nom").value());
  for (pugi::xml_node t = root.child("tableaux").child("tableau"); t; t = t.next_sibling("tableau")) {
    bool named = Egal(shared::XmlText(t.child_value("referentiel")), nom);
    for (pugi::xml_node c = t.child("Composantes").child("Composante"); c && !named; c = c.next_sibling("Composante"))
      named = Egal(shared::XmlText(c.child_value()), nom);
    if (named) out << shared::XmlText(t.attribute("nom").value());
  }
  return out;
}

} // namespace zelvane::expert::editors
