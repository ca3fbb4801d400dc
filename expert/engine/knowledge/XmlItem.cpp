#include "expert/engine/knowledge/XmlItem.h"

#include "expert/engine/knowledge/LenientNumber.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zelvane::expert {

namespace {
QString Conversion(const char* from, const char* to) {
  return QStringLiteral("Impossible de convertir le variant de type (%1) en type (%2)")
      .arg(QString::fromLatin1(from), QString::fromLatin1(to));
}
} // namespace

QString TXmlItem::Where(const char* element) const {
  QString where = QString::fromUtf8(FFile);
  if (*FKind) {
    where += QStringLiteral(", ") + QString::fromUtf8(FKind);
    if (HasAttribute("nom")) where += QStringLiteral(" \"%1\"").arg(nom());
  }
  if (element && *element) where += QStringLiteral(", élément \"%1\"").arg(QString::fromUtf8(element));
  return where;
}

void TXmlItem::Fail(const char* element, const QString& message) const {
  throw EKnowledgeError(Where(element) + QStringLiteral(" : ") + message);
}

QString TXmlItem::Attribute(const char* name) const { return QString::fromUtf8(FNode.attribute(name).value()); }

int TXmlItem::AttributeInteger(const char* name) const {
  const pugi::xml_attribute a = FNode.attribute(name);
  bool ok = false;
  const int v = QString::fromUtf8(a.value()).trimmed().toInt(&ok);
  if (!ok)
    throw EKnowledgeError(Where(nullptr) + QStringLiteral(", attribut \"%1\" : '%2' n'est pas une valeur entière correcte")
                              .arg(QString::fromUtf8(name), QString::fromUtf8(a.value())));
  return v;
}

void TXmlItem::SetAttribute(const char* name, const QString& value) {
  pugi::xml_attribute a = FNode.attribute(name);
  if (!a) a = FNode.append_attribute(name);
  a.set_value(value.toUtf8().constData());
}

namespace {
std::vector<std::string>& FichiersStricts() {
  static std::vector<std::string> files;
  return files;
}
} // namespace

void TXmlItem::SetAccesStrict(const char* file, bool strict) {
  auto& files = FichiersStricts();
  const auto at = std::find(files.begin(), files.end(), std::string(file));
  if (strict && at == files.end()) files.emplace_back(file);
  if (!strict && at != files.end()) files.erase(at);
}

bool TXmlItem::AccesStrict(const char* file) {
  const auto& files = FichiersStricts();
  return !files.empty() && std::find(files.begin(), files.end(), std::string(file)) != files.end();
}

QString TXmlItem::Text(const char* name) const {
  const pugi::xml_node e = FNode.child(name);
  if (!e) {
    if (AccesStrict(FFile)) throw EKnowledgeError(QStringLiteral("Noeud \"%1\" non trouvé").arg(QString::fromUtf8(name)));
    return QString();
  }
  if (e.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }))
    Fail(name, QStringLiteral("L'élément ne contient pas de noeud texte unique"));
  return QString::fromUtf8(e.text().get());
}

void TXmlItem::SetText(const char* name, const QString& value) {
  pugi::xml_node e = FNode.child(name);
  if (!e) e = FNode.append_child(name);
  e.text().set(value.toUtf8().constData());
}

QString TXmlItem::RequiredText(const char* name, const char* type) const {
  const QString t = Text(name).trimmed();
  if (t.isEmpty()) Fail(name, Conversion("Null", type));
  return t;
}

long long TXmlItem::WholeNumber(const char* name, const char* type, long long low, long long high) const {
  const QString t = RequiredText(name, type);
  bool ok = false;
  const long long v = t.toLongLong(&ok);
  if (!ok || v < low || v > high) Fail(name, Conversion("String", type));
  return v;
}

int TXmlItem::Integer(const char* name) const { return int(WholeNumber(name, "Integer", INT32_MIN, INT32_MAX)); }
std::uint8_t TXmlItem::Byte(const char* name) const { return std::uint8_t(WholeNumber(name, "Byte", 0, 255)); }
std::uint16_t TXmlItem::Word(const char* name) const { return std::uint16_t(WholeNumber(name, "Word", 0, 65535)); }

bool TXmlItem::Boolean(const char* name) const {
  const QString t = RequiredText(name, "Boolean");
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  double v = 0;
  if (!text::TryStrToFloat(DotToDecimal(t), v)) Fail(name, Conversion("String", "Boolean"));
  return v != 0;
}

double TXmlItem::Real(const char* name) const {
  const QString t = RequiredText(name, "Double");
  double v = 0;
  if (!text::TryStrToFloat(DotToDecimal(t), v)) Fail(name, Conversion("String", "Double"));
  return v;
}

void TXmlItem::SetReal(const char* name, double value) { SetText(name, text::FloatToStr(value)); }

} // namespace zelvane::expert
