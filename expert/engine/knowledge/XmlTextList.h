#pragma once
// A list of texts kept as child elements of one name: the qualifier words of lang.xml (`elem`)
// and of Qualifs.xml (`Qualif`).
#include "expert/engine/knowledge/XmlItem.h"

namespace zelvane::expert {

class TXmlTextList : public TXmlItem {
public:
  TXmlTextList() = default;
  // `file` and `kind` name the list in messages; `itemName` is the element of each text.
  TXmlTextList(pugi::xml_node n, const char* file, const char* kind, const char* itemName)
      : TXmlItem(n, file, kind), FItemName(itemName) {}
  int Count() const;
  // Throws EKnowledgeError when there is no item `index` (0-based).
  QString Items(int index) const;
  void SetItems(int index, const QString& text);
  void Add(const QString& text);
  // Before item `index`; at the end when there is none.
  void Insert(int index, const QString& text);

private:
  pugi::xml_node Item(int index) const;
  const char* FItemName = "";
};

} // namespace zelvane::expert
