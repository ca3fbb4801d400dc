#pragma once
// A `condition` or `chp` element of the note template as the condition evaluation reads it.
#include "platform/script/ConditionNode.h"

#include <pugixml.hpp>

namespace zelvane::expert {

class TXmlConditionNode : public script::IConditionNode {
public:
  explicit TXmlConditionNode(pugi::xml_node node) : FNode(node) {}
  pugi::xml_node Node() const { return FNode; }

  bool HasAttribute(const QString& name) const override;
  QString Attribute(const QString& name) const override;
  void SetAttribute(const QString& name, const QString& value) override;
  QString XmlText() const override;

private:
  pugi::xml_node FNode;
};

} // namespace zelvane::expert
