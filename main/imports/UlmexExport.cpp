/*
 * Reads the international database's XML export into records whose identity fields are read at
 * once, while their yearly accounts are read only when Record asks for one. Read checks the file's
 * size and hands its bytes to Parse. Parse reads a file mislabelled as UTF-8 as Latin-1, parses it
 * through LoadLimitedXml and turns each fault into an EUlmexError naming the file. The parsed
 * document and one node per record are kept in a shared TDocument, in the same order as FRecords,
 * so an index into Records also finds the node Record reads the years from.
 */
#include "main/imports/UlmexExport.h"
#include "platform/text/Encoding.h"
#include "main/imports/XmlLimits.h"
#include "shared/LanguageLibrary.h"

#include <QDate>
#include <QDir>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>
#include <pugixml.hpp>

namespace zelvane::imports {

// The parsed file, kept for the records' years.
struct TUlmexExport::TDocument {
  // Owns the nodes in Records: they stay valid as long as this document lives, which the shared
  // pointer in each copy of the export keeps alive.
  pugi::xml_document Document;
  // One node per RECORD element, in file order, parallel to FRecords.
  std::vector<pugi::xml_node> Records;
};

namespace {

// A missing child gives an empty string, since pugixml returns empty text for a null node.
QString Text(const pugi::xml_node& n) { return QString::fromUtf8(n.text().get()).trimmed(); }

// "YYYYMMDD" as "dd/MM/yyyy"; empty when it is no date.
QString ClosingDate(const QString& digits) {
  // An impossible date such as 20230231 fails validation and gives an empty string, which Record
  // uses to drop that year.
  const QDate d = QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The bytes of a file that declares UTF-8 (or no encoding) but is not valid UTF-8, read as
// Latin-1 (Windows-1252) and said in Notice; any other file unchanged.
QByteArray Utf8Text(const QByteArray& data, const QString& name, QString& notice) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8.decode(data);
  // Valid UTF-8, pure ASCII included, is returned as it is, so the parser sees the original bytes.
  if (!utf8.hasError()) return data;
  static const QRegularExpression declared(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
  // The declaration is looked for in the first 256 bytes only; with no declaration, or one naming
  // UTF-8 in any letter case, the bytes are converted below.
  const QRegularExpressionMatch m = declared.match(QString::fromLatin1(data.left(256)));
  if (m.hasMatch() && m.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) return data;
  // The notice is the only trace of the conversion; Parse copies it into the export for the
  // caller.
  notice = shared::LanguageText(9475, "Le fichier %1 se déclare en UTF-8 mais n'est pas écrit en UTF-8 : il a été lu en Latin-1 (Windows-1252).").arg(name);
  return text::Windows1252ToUnicode(data).toUtf8();
}

} // namespace

TUlmexExport TUlmexExport::Read(const QString& path) {
  QFile f(path);
  const QString name = QDir::toNativeSeparators(path);
  // Both refusals happen before any byte is read.
  if (!f.open(QIODevice::ReadOnly)) throw EUlmexError(shared::LanguageText(9476, "Impossible d'ouvrir le fichier ") + name);
  if (f.size() > kMaxBytes) throw EUlmexError(shared::LanguageText(9477, "Le fichier %1 est trop volumineux (plus de 64 Mo)").arg(name));
  // One byte past the cap is read so that a file that grew after the size check still fails the
  // same test in Parse.
  return Parse(f.read(kMaxBytes + 1), name);
}

TUlmexExport TUlmexExport::Parse(const QByteArray& data, const QString& name) {
  // Parse is public and can receive bytes that never went through Read, so the cap is tested
  // again.
  if (data.size() > kMaxBytes) throw EUlmexError(shared::LanguageText(9477, "Le fichier %1 est trop volumineux (plus de 64 Mo)").arg(name));
  auto document = std::make_shared<TDocument>();
  pugi::xml_document& doc = document->Document;
  QString notice;
  const TXmlLoad loaded = LoadLimitedXml(doc, Utf8Text(data, name, notice), kMaxBytes, kMaxDepth);
  if (loaded.Fault == TXmlFault::Unreadable)
    throw EUlmexError(shared::LanguageText(9478, "Le fichier %1 n'est pas un export XML lisible (%2)").arg(name, loaded.Detail));
  if (loaded.Fault == TXmlFault::TooDeep) throw EUlmexError(shared::LanguageText(9479, "Le fichier %1 est imbriqué trop profondément").arg(name));
  if (loaded.Fault == TXmlFault::DeclaresEntities)
    throw EUlmexError(shared::LanguageText(9480, "Le fichier %1 est refusé : son DOCTYPE déclare des entités. Aucune entreprise n'est chargée.").arg(name));
  const pugi::xml_node root = doc.document_element();
  // A well-formed XML file with another root element is refused, so unrelated XML cannot load as
  // an empty export.
  if (std::string_view(root.name()) != "TRANSFERED_DATA")
    throw EUlmexError(shared::LanguageText(9481, "Le fichier %1 n'est pas un export de la base internationale").arg(name));
  TUlmexExport out;
  out.FNotice = notice;
  // Only RECORD elements directly under the root are read; deeper ones are ignored.
  for (pugi::xml_node r = root.child("RECORD"); r; r = r.next_sibling("RECORD")) {
    TUlmexRecord rec;
    rec.CorvaneId = Text(r.child("_CORVANEID"));
    rec.Name = Text(r.child("_NAME"));
    // Consolidation is an attribute of RECORD, not a child element like the other two fields.
    rec.Consolidation = QString::fromUtf8(r.attribute("consolidation").value()).trimmed();
    // Node and record are appended together, keeping both lists the same length and order.
    document->Records.push_back(r);
    out.FRecords << rec;
  }
  out.FDocument = std::move(document);
  return out;
}

TUlmexRecord TUlmexExport::Record(int index) const {
  // An out-of-range index or a default-constructed export with no document gives an empty record.
  if (index < 0 || index >= FRecords.size() || !FDocument) return {};
  TUlmexRecord rec = FRecords[index];
  const pugi::xml_node r = FDocument->Records[size_t(index)];
  // Only ACCOUNTS under the record's first ACCOUNTS_SECTION are read.
  for (pugi::xml_node a = r.child("ACCOUNTS_SECTION").child("ACCOUNTS"); a; a = a.next_sibling("ACCOUNTS")) {
    TUlmexAccounts acc;
    for (pugi::xml_node e = a.first_child(); e; e = e.next_sibling()) {
      QString key = QString::fromUtf8(e.name());
      // Only elements whose name starts with an underscore are kept; _ClosingDate is stored under
      // CLOSINGDATE, matching the upper-casing in TUlmexAccounts::Value.
      if (!key.startsWith(QLatin1Char('_'))) continue;
      key = key.mid(1).toUpper();
      // When an element repeats, its first occurrence wins.
      if (!acc.Elements.contains(key)) acc.Elements.insert(key, Text(e));
    }
    acc.ClosingDate = ClosingDate(acc.Value(QStringLiteral("CLOSINGDATE")));
    acc.Months = acc.Value(QStringLiteral("NUMBERMONTHS"));
    // A year without a valid closing date is dropped, so every kept year can be sorted by date.
    if (!acc.ClosingDate.isEmpty()) rec.Accounts << acc;
  }
  // Newest first; the sort is stable, so two years with the same closing date keep their file
  // order.
  std::stable_sort(rec.Accounts.begin(), rec.Accounts.end(), [](const TUlmexAccounts& a, const TUlmexAccounts& b) {
    return QDate::fromString(a.ClosingDate, QStringLiteral("dd/MM/yyyy")) > QDate::fromString(b.ClosingDate, QStringLiteral("dd/MM/yyyy"));
  });
  return rec;
}

QList<int> TUlmexExport::Filter(const QString& country) const {
  QList<int> out;
  for (int i = 0; i < FRecords.size(); ++i)
    if (country.isEmpty() || FRecords[i].Country().compare(country, Qt::CaseInsensitive) == 0) out << i;
  return out;
}

} // namespace zelvane::imports
