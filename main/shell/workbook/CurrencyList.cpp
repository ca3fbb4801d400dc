#include "main/shell/workbook/CurrencyList.h"

#include "main/shell/messages/DebugTrace.h"
#include "platform/ini/Folders.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "shared/XmlFile.h"

namespace zelvane::app {

bool TCurrencyList::Load(const QString& path, QString& error) {
  FItems.clear();
  pugi::xml_document doc;
  if (!shared::LoadXmlFile(doc, path, error)) return false;
  const pugi::xml_node root = doc.child("Devises");
  if (!root) {
    error = path + QStringLiteral(" : no element \"Devises\"");
    return false;
  }
  for (pugi::xml_node d = root.child("Devise"); d; d = d.next_sibling("Devise")) {
    TCurrency c;
    c.Code = d.attribute("Code").as_int();
    c.Libelle = QString::fromUtf8(d.attribute("Libelle").as_string());
    c.Symbole = QString::fromUtf8(d.attribute("Symbole").as_string());
    double amount = 0;
    if (text::ReadNumber(QString::fromUtf8(d.attribute("Montant").as_string()), amount)) c.Montant = amount;
    c.Multiplicateur = d.attribute("Multiplicateur").as_int(1);
    FItems.push_back(c);
  }
  return true;
}

const TCurrency* TCurrencyList::At(int position) const {
  return position >= 0 && position < Count() ? &FItems[std::size_t(position)] : nullptr;
}

int TCurrencyList::GetDeviseCode(const QString& symbol) const {
  int code = 0;
  for (const TCurrency& c : FItems)
    if (c.Symbole == symbol) code = c.Code;
  return code;
}

QString TCurrencyList::ConversionRateText(int inIndex, int outIndex) const {
  const TCurrency* in = At(inIndex);
  const TCurrency* out = At(outIndex);
  const double rate = in && out && out->Montant != 0 ? out->Multiplicateur * in->Montant / out->Montant : 0;
  QString textRate = QString::number(rate, 'g', 6);
  return textRate.replace(QLatin1Char('.'), text::FormatSettings().DecimalSeparator);
}

TCurrencyList& Currencies() {
  static TCurrencyList list;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    QString error;
    if (!list.Load(ini::ShippedFilePath(QStringLiteral("devises.xml")), error)) DebugTrace(error);
  }
  return list;
}

} // namespace zelvane::app
