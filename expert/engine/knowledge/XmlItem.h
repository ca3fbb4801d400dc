#pragma once
// Typed reading and writing of the elements of a knowledge file, with the reading rules of the
// knowledge base: text fields read empty when absent, required numbers and booleans fail with a
// message naming the file, the item and the element.
#include "expert/engine/ExpertDefs.h"
#include "shared/XmlFile.h"

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

namespace zelvane::expert {

class TXmlItem {
public:
  TXmlItem() = default;
  // `file` and `kind` name the item in messages ("objects.xml", "facteur").
  TXmlItem(pugi::xml_node node, const char* file, const char* kind) : FNode(node), FFile(file), FKind(kind) {}

  pugi::xml_node Node() const { return FNode; }
  bool IsNull() const { return !FNode; }
  const char* File() const { return FFile; }

  // Attribute texts.
  QString Attribute(const char* name) const;
  bool HasAttribute(const char* name) const { return bool(FNode.attribute(name)); }
  void SetAttribute(const char* name, const QString& value);
  // Throws EKnowledgeError when the attribute is absent or not an integer.
  int AttributeInteger(const char* name) const;
  void SetAttributeInteger(const char* name, int value) { SetAttribute(name, QString::number(value)); }
  QString nom() const { return Attribute("nom"); }
  void Setnom(const QString& value) { SetAttribute("nom", value); }

  // Child element texts.
  bool Has(const char* name) const { return bool(FNode.child(name)); }
  QString Text(const char* name) const; // empty when absent
  int Integer(const char* name) const;
  std::uint8_t Byte(const char* name) const;
  std::uint16_t Word(const char* name) const;
  bool Boolean(const char* name) const;
  double Real(const char* name) const;
  // Absent: the default, without conversion; present: converted as the required kinds.
  int IntegerOr(const char* name, int defaultValue) const { return Has(name) ? Integer(name) : defaultValue; }
  bool BooleanOr(const char* name, bool defaultValue) const { return Has(name) ? Boolean(name) : defaultValue; }

  void SetText(const char* name, const QString& value);
  void SetInteger(const char* name, long long value) { SetText(name, QString::number(value)); }
  void SetBoolean(const char* name, bool value) { SetText(name, value ? QStringLiteral("True") : QStringLiteral("False")); }
  void SetReal(const char* name, double value);

  // Strict access to the items of one knowledge file (by its name) until it is switched off:
  // reading an absent child element then fails with "Noeud "E" non trouvé" instead of reading
  // empty.
  static void SetAccesStrict(const char* file, bool strict);
  static bool AccesStrict(const char* file);

  // "objects.xml, facteur "X", élément "E" : message".
  [[noreturn]] void Fail(const char* element, const QString& message) const;
  QString Where(const char* element) const;

private:
  long long WholeNumber(const char* name, const char* type, long long low, long long high) const;
  QString RequiredText(const char* name, const char* type) const;

protected:
  pugi::xml_node FNode;
  const char* FFile = "";
  const char* FKind = "";
};

// A container of items of one element name: count, item by index, add, insert, delete.
template <class TItem>
class TXmlItems {
public:
  TXmlItems() = default;
  TXmlItems(pugi::xml_node node, const char* itemName, const char* file) : FNode(node), FItemName(itemName), FFile(file) {}
  pugi::xml_node Node() const { return FNode; }
  int Count() const { return shared::CountChildren(FNode, FItemName); }
  // Throws EKnowledgeError when there is no item `index` (0-based).
  TItem Items(int index) const {
    if (const pugi::xml_node c = shared::NthChild(FNode, FItemName, index)) return TItem(c);
    const int n = Count();
    throw EKnowledgeError(QStringLiteral("%1 : élément \"%2\" n° %3 absent (%4 présent(s))")
                              .arg(QString::fromUtf8(FFile), QString::fromUtf8(FItemName))
                              .arg(index + 1)
                              .arg(n));
  }
  TItem Add() { return TItem(FNode.append_child(FItemName)); }
  TItem Insert(int index) {
    if (index >= Count()) return Add();
    return TItem(FNode.insert_child_before(FItemName, Items(index).Node()));
  }
  void Delete(int index) { FNode.remove_child(Items(index).Node()); }
  void Remove(const TItem& item) { FNode.remove_child(item.Node()); }
  void Clear() {
    while (pugi::xml_node c = FNode.child(FItemName)) FNode.remove_child(c);
  }
  // The first item whose attribute `nom` equals `name`; a null item when none does.
  TItem FindByNom(const QString& name) const {
    const QByteArray key = name.toUtf8();
    for (pugi::xml_node c = FNode.child(FItemName); c; c = c.next_sibling(FItemName))
      if (key == c.attribute("nom").value()) return TItem(c);
    return TItem();
  }

private:
  pugi::xml_node FNode;
  const char* FItemName = "";
  const char* FFile = "";
};

// Binding accessors: a read and a write per field.
#define ZV_XML_ATTR_TEXT(Name) \
  bool Has##Name() const { return HasAttribute(#Name); } \
  QString Name() const { return Attribute(#Name); } \
  void Set##Name(const QString& v) { SetAttribute(#Name, v); }
#define ZV_XML_ATTR_INT(Name) \
  bool Has##Name() const { return HasAttribute(#Name); } \
  int Name() const { return AttributeInteger(#Name); } \
  void Set##Name(int v) { SetAttributeInteger(#Name, v); }
#define ZV_XML_TEXT(Name) \
  QString Name() const { return Text(#Name); } \
  void Set##Name(const QString& v) { SetText(#Name, v); }
#define ZV_XML_INT(Name) \
  int Name() const { return Integer(#Name); } \
  void Set##Name(int v) { SetInteger(#Name, v); }
#define ZV_XML_BYTE(Name) \
  std::uint8_t Name() const { return Byte(#Name); } \
  void Set##Name(std::uint8_t v) { SetInteger(#Name, v); }
#define ZV_XML_WORD(Name) \
  std::uint16_t Name() const { return Word(#Name); } \
  void Set##Name(std::uint16_t v) { SetInteger(#Name, v); }
#define ZV_XML_BOOL(Name) \
  bool Name() const { return Boolean(#Name); } \
  void Set##Name(bool v) { SetBoolean(#Name, v); }
#define ZV_XML_REAL(Name) \
  double Name() const { return Real(#Name); } \
  void Set##Name(double v) { SetReal(#Name, v); }

} // namespace zelvane::expert
