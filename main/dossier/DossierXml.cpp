#include "main/dossier/DossierXml.h"

namespace zelvane::dossier {

QString SheetElementName(const QString& sheetName) { return QString(sheetName).replace(u' ', u'_'); }

QByteArray CodeElementName(const QString& code) { return '_' + code.toUtf8(); }

QString LeafText(pugi::xml_node node, const char* name) { return QString::fromUtf8(node.child(name).child_value()); }

bool ReadBoolText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool number = false;
  const double value = t.toDouble(&number);
  return number && value != 0;
}

int ReadIntText(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString CellValueText(pugi::xml_node sheetElement, const QString& columnCode, const QString& rowCode) {
  const pugi::xml_node cell = sheetElement.child(kDataElement)
                                  .child(CodeElementName(columnCode).constData())
                                  .child(CodeElementName(rowCode).constData());
  return LeafText(cell, kValueElement);
}

} // namespace zelvane::dossier
