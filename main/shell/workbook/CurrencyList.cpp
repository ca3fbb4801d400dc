/*
 * Reads and writes the currency list as XML through pugixml, and holds it as a vector indexed by
 * position. A currency's code always equals its index. Load renumbers entries by position, Add
 * gives the new entry the next index, and Delete can only drop the last entry beyond the fixed
 * codes. Currencies lazily loads the shipped file on its first call. Display names for the fixed
 * codes come from the language library.
 */
#include "main/shell/workbook/CurrencyList.h"

#include "main/shell/messages/DebugTrace.h"
#include "platform/ini/Folders.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "shared/LanguageLibrary.h"
#include "shared/XmlFile.h"

#include <QDir>
#include <QFileInfo>


namespace zelvane::app {

bool ReadAmount(const QString& text, double& value) { return text::ReadInvariantAmount(text, value); }

bool TCurrencyList::Load(const QString& path, QString& error) {
  // The list is emptied first, so a failed load leaves it empty rather than half filled.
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
    c.Code = int(FItems.size());
    // A missing or wrong Code attribute is only traced, and the entry keeps its position as its
    // code.
    if (d.attribute("Code").as_int(-1) != c.Code)
      DebugTrace(QStringLiteral("%1 : entry %2 has the code \"%3\"; its position is kept").arg(path).arg(c.Code).arg(QString::fromUtf8(d.attribute("Code").value())));
    c.Libelle = QString::fromUtf8(d.attribute("Libelle").as_string());
    c.Symbole = QString::fromUtf8(d.attribute("Symbole").as_string());
    double amount = 0;
    // An unreadable Montant leaves the amount at 0. A missing Multiplicateur defaults to 1.
    if (ReadAmount(QString::fromUtf8(d.attribute("Montant").as_string()), amount)) c.Montant = amount;
    c.Multiplicateur = d.attribute("Multiplicateur").as_int(1);
    FItems.push_back(c);
  }
  return true;
}

bool TCurrencyList::Save(const QString& path, QString& error) const {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("Devises");
  for (const TCurrency& c : FItems) {
    pugi::xml_node d = root.append_child("Devise");
    d.append_attribute("Code") = c.Code;
    d.append_attribute("Libelle") = c.Libelle.toUtf8().constData();
    d.append_attribute("Symbole") = c.Symbole.toUtf8().constData();
    // QString::number always writes '.' with 15 significant digits, so the file reads the same
    // whatever the locale.
    d.append_attribute("Montant") = QString::number(c.Montant, 'g', 15).toUtf8().constData();
    d.append_attribute("Multiplicateur") = c.Multiplicateur;
  }
  // The target folder is created first, so saving to a fresh user data folder does not fail for
  // want of a directory.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return shared::SaveXmlFile(doc, path, error);
}

const TCurrency* TCurrencyList::At(int position) const {
  return position >= 0 && position < Count() ? &FItems[std::size_t(position)] : nullptr;
}

TCurrency* TCurrencyList::At(int position) { return position >= 0 && position < Count() ? &FItems[std::size_t(position)] : nullptr; }

int TCurrencyList::Add() {
  // The new entry's code is Count() taken before the push, which equals its future index.
  FItems.push_back(TCurrency{Count(), QStringLiteral("Nom de la devise"), QStringLiteral("Symbole"), 0, 1});
  return Count() - 1;
}

bool TCurrencyList::Delete(int position) {
  if (!CanDelete(position)) return false;
  FItems.erase(FItems.begin() + position);
  return true;
}

int TCurrencyList::GetDeviseCode(const QString& symbol) const {
  int code = -1;
  // The scan goes to the end without stopping, so when symbols repeat, the last matching entry's
  // code is returned.
  for (const TCurrency& c : FItems)
    if (c.Symbole == symbol) code = c.Code;
  return code;
}

QString TCurrencyList::ConversionRateText(int inIndex, int outIndex) const {
  const TCurrency* in = At(inIndex);
  const TCurrency* out = At(outIndex);
  // Example: Montant 1 in, Montant 3 out and Multiplicateur 1 give 0.333333. With ',' as the
  // locale's decimal separator, the text becomes "0,333333". A missing currency or a zero output
  // amount gives a rate of 0.
  const double rate = in && out && out->Montant != 0 ? out->Multiplicateur * in->Montant / out->Montant : 0;
  QString textRate = QString::number(rate, 'g', 6);
  return textRate.replace(QLatin1Char('.'), text::FormatSettings().DecimalSeparator);
}

namespace {

// The names of the fixed codes in the shipped list.
const char* const kShippedNames[kFixedCurrencies] = {
    "Euro", "Franc français", "Deutsche Mark", "Lire italienne", "Peseta espagnole", "Escudo portugais", "Schilling autrichien",
    "Livre irlandaise", "Florin néerlandais", "Franc belge", "Franc luxembourgeois", "Markka finlandais", "Drachme grecque",
    "Couronne danoise", "Livre sterling", "Couronne suédoise", "Couronne norvégienne", "Dollar américain", "Yen", "Franc suisse"};

} // namespace

QString FixedCurrencyName(int code) {
  if (code < 0 || code >= kFixedCurrencies) return QString();
  // The text id is 8370 plus the code, with the shipped name passed along with it.
  return shared::LanguageText(8370 + code, kShippedNames[code]);
}

QString ShownName(const TCurrency& currency) {
  // The name is translated only while the user has left the shipped name unchanged. A renamed
  // fixed currency shows exactly as typed.
  if (currency.Code >= 0 && currency.Code < kFixedCurrencies && currency.Libelle == QString::fromUtf8(kShippedNames[currency.Code]))
    return FixedCurrencyName(currency.Code);
  return currency.Libelle;
}

QString UserCurrencyFile() { return QDir(ini::UserDataFolder()).filePath(QStringLiteral("devises.xml")); }

TCurrencyList& Currencies() {
  static TCurrencyList list;
  static bool loaded = false;
  if (!loaded) {
    // The flag is set before loading, so a failed load is traced once and not retried. Later calls
    // return the empty list.
    loaded = true;
    QString error;
    if (!list.Load(ini::ShippedFilePath(QStringLiteral("devises.xml")), error)) DebugTrace(error);
  }
  return list;
}

} // namespace zelvane::app
