#pragma once
// XML from outside (exports, service answers): parsed without document types or entities of its
// own, with a size cap and a depth cap.
#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace zelvane::imports {

enum class TXmlFault { None, TooLarge, Unreadable, TooDeep };

struct TXmlLoad {
  TXmlFault Fault = TXmlFault::None;
  QString Detail; // the parser's description and byte offset when unreadable
  explicit operator bool() const { return Fault == TXmlFault::None; }
};

TXmlLoad LoadLimitedXml(pugi::xml_document& document, const QByteArray& data, qint64 maxBytes, int maxDepth);

} // namespace zelvane::imports
