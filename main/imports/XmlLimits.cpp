#include "main/imports/XmlLimits.h"

#include <algorithm>
#include <vector>

namespace zelvane::imports {

int XmlDepth(const pugi::xml_node& root, int stopAbove) {
  int deepest = 0;
  std::vector<std::pair<pugi::xml_node, int>> stack{{root, 0}};
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    if (deepest > stopAbove) return deepest;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) stack.push_back({child, depth + 1});
  }
  return deepest;
}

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
  } else if (XmlDepth(document, maxDepth) > maxDepth) {
    out.Fault = TXmlFault::TooDeep;
  }
  return out;
}

} // namespace zelvane::imports
