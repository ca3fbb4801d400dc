#include "expert/engine/knowledge/ConceptsXml.h"

namespace zelvane::expert::concepts {

TXMLConceptsType GetConcepts(const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.child("Concepts");
  if (!root) throw EKnowledgeError(QStringLiteral("concepts.xml : l'élément racine n'est pas \"Concepts\""));
  return TXMLConceptsType(root);
}

} // namespace zelvane::expert::concepts
