#include "main/imports/XmlLimits.h"
#include "shared/XmlFile.h"

#include <string_view>

namespace zelvane::imports {

bool DeclaresEntities(const pugi::xml_document& document) {
  for (pugi::xml_node n = document.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype && std::string_view(n.value()).find("<!ENTITY") != std::string_view::npos) return true;
  return false;
}

TXmlLoad LoadLimitedXml(pugi::xml_document& document, const QByteArray& data, qint64 maxBytes, int maxDepth) {
  TXmlLoad out;
  if (data.size() > maxBytes) {
    out.Fault = TXmlFault::TooLarge;
    return out;
  }
  // The document type is kept to be looked at; its entities are never expanded nor fetched (an
  // undeclared reference stays as written), so a document declaring some is refused.
  const pugi::xml_parse_result parsed =
      document.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
  if (!parsed) {
    out.Fault = TXmlFault::Unreadable;
    out.Detail = QStringLiteral("%1, octet %2").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
  } else if (DeclaresEntities(document)) {
    out.Fault = TXmlFault::DeclaresEntities;
    document.reset();
  } else if (shared::XmlDeeperThan(document, maxDepth)) {
    out.Fault = TXmlFault::TooDeep;
  }
  return out;
}

} // namespace zelvane::imports
