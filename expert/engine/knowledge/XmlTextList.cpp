#include "expert/engine/knowledge/XmlTextList.h"

namespace zelvane::expert {

int TXmlTextList::Count() const { return shared::CountChildren(FNode, FItemName); }

pugi::xml_node TXmlTextList::Item(int index) const {
  if (const pugi::xml_node c = index >= 0 ? shared::NthChild(FNode, FItemName, index) : pugi::xml_node()) return c;
  Fail(FItemName, QStringLiteral("position %1 absente (%2 éléments)").arg(index).arg(Count()));
}

QString TXmlTextList::Items(int index) const { return QString::fromUtf8(Item(index).text().get()); }

void TXmlTextList::SetItems(int index, const QString& text) { Item(index).text().set(text.toUtf8().constData()); }

void TXmlTextList::Add(const QString& text) { FNode.append_child(FItemName).text().set(text.toUtf8().constData()); }

void TXmlTextList::Insert(int index, const QString& text) {
  if (const pugi::xml_node c = index >= 0 ? shared::NthChild(FNode, FItemName, index) : pugi::xml_node())
    FNode.insert_child_before(FItemName, c).text().set(text.toUtf8().constData());
  else
    Add(text);
}

} // namespace zelvane::expert
