#pragma once
// XML from outside (exports, service answers): parsed with a size cap and a depth cap; entities are
// never expanded, and a document whose DOCTYPE declares some is refused whole.
#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace zelvane::imports {

enum class TXmlFault { None, TooLarge, Unreadable, TooDeep, DeclaresEntities };

struct TXmlLoad {
  TXmlFault Fault = TXmlFault::None;
  QString Detail; // the parser's description and byte offset when unreadable
  explicit operator bool() const { return Fault == TXmlFault::None; }
};

// True when the document's DOCTYPE declares entities (an expansion bomb, an outside file).
bool DeclaresEntities(const pugi::xml_document& document);
TXmlLoad LoadLimitedXml(pugi::xml_document& document, const QByteArray& data, qint64 maxBytes, int maxDepth);

} // namespace zelvane::imports
