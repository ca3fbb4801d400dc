#pragma once
// Loading and saving of XML documents with messages that name the file and the place of the fault.
// Documents are held in UTF-8; a file declared in Windows-1252 is converted when it is read.
#include <QString>
#include <pugixml.hpp>

namespace zelvane::shared {

// Elements nested deeper than this refuse a file: the code that walks one may recurse.
constexpr int kMaxXmlDepth = 1000;

// Whether elements below `root` are nested more than `limit` levels; walked without recursion.
bool XmlDeeperThan(const pugi::xml_node& root, int limit);

// Reads `path` into `doc`; whitespace-only text between elements is dropped. False with a message
// ("<file> : ...") when the file is missing, unreadable (not a regular file, larger than
// text::kMaxXmlFileBytes), not well-formed or nested too deep; `doc` is then empty.
bool LoadXmlFile(pugi::xml_document& doc, const QString& path, QString& error);
bool LoadXmlText(pugi::xml_document& doc, const QByteArray& content, const QString& name, QString& error);
// Writes `doc` indented, through a temporary file renamed over `path`; the file is left as it
// was when anything fails.
bool SaveXmlFile(const pugi::xml_document& doc, const QString& path, QString& error);

// Children of `node` named `name`: how many, and the one at `index` (0-based; null when absent).
inline int CountChildren(pugi::xml_node node, const char* name) {
  int n = 0;
  for (pugi::xml_node c = node.child(name); c; c = c.next_sibling(name)) ++n;
  return n;
}
inline pugi::xml_node NthChild(pugi::xml_node node, const char* name, int index) {
  int n = 0;
  for (pugi::xml_node c = node.child(name); c; c = c.next_sibling(name))
    if (n++ == index) return c;
  return {};
}

inline QString XmlText(const char* utf8) { return QString::fromUtf8(utf8); }
inline QByteArray XmlUtf8(const QString& text) { return text.toUtf8(); }

} // namespace zelvane::shared
