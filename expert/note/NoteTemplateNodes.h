#pragma once
// Reading the note template's elements: attributes and the French text of a piece.
#include <QString>
#include <pugixml.hpp>

namespace zelvane::expert {

inline QString Attr(pugi::xml_node n, const char* name) { return QString::fromUtf8(n.attribute(name).value()); }
inline bool Has(pugi::xml_node n, const char* name) { return bool(n.attribute(name)); }
inline QString Francais(pugi::xml_node n) { return QString::fromUtf8(n.child("Francais").text().get()); }

} // namespace zelvane::expert
