#include "expert/engine/knowledge/TemplateCopy.h"

#include "expert/engine/knowledge/DataModule.h"
#include "platform/text/AtomicFile.h"

#include "shared/XmlFile.h"

#include <QFile>
#include <QFileInfo>
#include <sstream>

namespace zelvane::expert {

namespace {
const QByteArray kBom("\xEF\xBB\xBF");

QByteArray WithoutBoms(QByteArray text) {
  while (text.startsWith(kBom)) text.remove(0, kBom.size());
  return text;
}

bool WriteWhole(const QString& path, const QByteArray& data, QString& error) {
  return text::WriteFileAtomic(path, data, &error);
}
} // namespace

QString TTemplateCopy::EditPath(const QString& templatePath) {
  const QFileInfo info(templatePath);
  if (info.fileName().compare(QLatin1String("concepts.xml"), Qt::CaseInsensitive) == 0)
    return info.path() + QStringLiteral("/conceptsxml.tmp");
  return templatePath;
}

namespace {
// One declaration first, then the document's nodes without any declaration of their own.
QByteArray OneDeclaration(const pugi::xml_document& doc) {
  std::ostringstream s;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() != pugi::node_declaration) n.print(s, "  ", pugi::format_default, pugi::encoding_utf8);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + WithoutBoms(QByteArray::fromStdString(s.str()));
}
} // namespace

bool TTemplateCopy::WriteEditable(const pugi::xml_document& doc, const QString& path, QString& error) {
  return WriteWhole(path, kBom + OneDeclaration(doc), error);
}

int TTemplateCopy::DropExtraDeclarations(pugi::xml_document& doc) {
  int dropped = 0;
  bool first = true;
  for (pugi::xml_node n = doc.first_child(); n;) {
    const pugi::xml_node next = n.next_sibling();
    if (n.type() == pugi::node_declaration && !first) {
      doc.remove_child(n);
      ++dropped;
    }
    first = false;
    n = next;
  }
  return dropped;
}

bool TTemplateCopy::TakeBack(const QString& edited, const QString& target, QString& error) {
  QFile in(edited);
  if (!in.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1 : %2").arg(edited, in.errorString());
    return false;
  }
  QByteArray text = kBom + WithoutBoms(in.readAll());
  pugi::xml_document check;
  if (!shared::LoadXmlText(check, text, QFileInfo(edited).fileName(), error)) return false;
  // A declaration anywhere but first makes the file unreadable to other readers: written again
  // with one.
  if (DropExtraDeclarations(check) > 0) text = kBom + OneDeclaration(check);
  return WriteWhole(target, text, error);
}

bool TTemplateCopy::MarkedPlain(const QString& path) {
  pugi::xml_document doc;
  QString error;
  if (!shared::LoadXmlFile(doc, path, error)) return false;
  const pugi::xml_node first = doc.document_element().first_child();
  return QString::fromUtf8(first.child_value()).contains(TDataModule1::kMarqueurClair);
}

} // namespace zelvane::expert
