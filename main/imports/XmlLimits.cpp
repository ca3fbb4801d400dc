#include "main/imports/XmlLimits.h"
#include "shared/XmlFile.h"

namespace zelvane::imports {

TXmlLoad LoadLimitedXml(pugi::xml_document& document, const QByteArray& data, qint64 maxBytes, int maxDepth) {
  TXmlLoad out;
  if (data.size() > maxBytes) {
    out.Fault = TXmlFault::TooLarge;
    return out;
  }
  // Without parse_doctype: a document type and its entities are skipped, never expanded or fetched.
  const pugi::xml_parse_result parsed =
      document.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_auto);
  if (!parsed) {
    out.Fault = TXmlFault::Unreadable;
    out.Detail = QStringLiteral("%1, octet %2").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
  } else if (shared::XmlDeeperThan(document, maxDepth)) {
    out.Fault = TXmlFault::TooDeep;
  }
  return out;
}

} // namespace zelvane::imports
