#pragma once
// Which objects of objects.xml name a given object: the factors' "Composantes" and "Filtres",
// the tables' "Composante" and "referentiel".
#include <QStringList>
#include <pugixml.hpp>

namespace zelvane::expert::editors {

// Sets the text of `element`'s child `name`, adding the child when missing.
void EcritEnfant(pugi::xml_node element, const char* name, const QString& text);

// The `nom` of every item that names `nom` (compared without regard to case), in file order.
QStringList ObjetsQuiNomment(const pugi::xml_document& objects, const QString& nom);

} // namespace zelvane::expert::editors
