#include "expert/engine/conditions/XmlConditionNode.h"

#include <sstream>

namespace zelvane::expert {

bool TXmlConditionNode::HasAttribute(const QString& name) const { return bool(FNode.attribute(name.toUtf8().constData())); }

QString TXmlConditionNode::Attribute(const QString& name) const {
  return QString::fromUtf8(FNode.attribute(name.toUtf8().constData()).value());
}

void TXmlConditionNode::SetAttribute(const QString& name, const QString& value) {
  const QByteArray key = name.toUtf8();
  pugi::xml_attribute a = FNode.attribute(key.constData());
  if (!a) a = FNode.append_attribute(key.constData());
  a.set_value(value.toUtf8().constData());
}

QString TXmlConditionNode::XmlText() const {
  std::ostringstream out;
  FNode.print(out, "", pugi::format_raw);
  return QString::fromStdString(out.str());
}

} // namespace zelvane::expert
