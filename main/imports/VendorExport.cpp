#include "main/imports/VendorExport.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/ImportError.h"
#include "platform/text/Encoding.h"

#include <QFile>

#include <algorithm>
#include <string_view>

namespace zelvane::imports {

namespace {

// Comma-separated fields; a field in double quotes runs to its closing quote, commas inside it
// included ("" inside quotes is one quote). AppendField appends the field starting at I to Out
// and gives where the next one starts, -1 after the last.
qsizetype AppendField(QStringView line, qsizetype i, QString& out) {
  const qsizetype n = line.size();
  // Blanks before an opening quote belong to no field.
  qsizetype j = i;
  while (j < n && line[j] == u' ') ++j;
  if (j < n && line[j] == u'"') {
    qsizetype k = j + 1;
    while (true) {
      const qsizetype q = line.indexOf(u'"', k);
      if (q < 0) {
        out += line.mid(k);
        k = n;
        break;
      }
      out += line.mid(k, q - k);
      if (q + 1 < n && line[q + 1] == u'"' && q > j + 1) {
        out += u'"';
        k = q + 2;
      } else {
        k = q + 1;
        break;
      }
    }
    const qsizetype comma = line.indexOf(u',', k);
    return comma < 0 ? -1 : comma + 1;
  }
  const qsizetype comma = line.indexOf(u',', i);
  out += line.mid(i, (comma < 0 ? n : comma) - i);
  return comma < 0 ? -1 : comma + 1;
}

// The fields from I on, each after a word mark; once the accounts started, an empty one is 0.
void AppendWords(QStringView line, qsizetype i, bool accounts, QString& out) {
  while (i >= 0) {
    out += kWordMark;
    const qsizetype at = out.size();
    i = AppendField(line, i, out);
    if (accounts && QStringView(out).mid(at).trimmed().isEmpty()) {
      out.truncate(at);
      out += u'0';
    }
  }
}

QString RenamedCode(const QString& code) {
  static const QHash<QString, QString> names = {{QStringLiteral("NOM"), QStringLiteral("Div1010")},
                                                {QStringLiteral("ADRESSE"), QStringLiteral("-12")},
                                                {QStringLiteral("MOIS"), QStringLiteral("NMOIS")},
                                                {QStringLiteral("CODEPOST"), QStringLiteral("CODEPOSTAL")},
                                                {QStringLiteral("TYCOMP"), QStringLiteral("CONSOL")}};
  return names.value(code, code);
}

} // namespace

QString NormalizeExportLine(const QString& line, bool accountsStarted) {
  QString out;
  out.reserve(line.size());
  AppendWords(line, AppendField(line, 0, out), accountsStarted, out);
  return out;
}

void ReadVendorExportText(const QByteArray& data, TImportDictionary& dictionary) {
  dictionary.Clear();
  dictionary.Reserve(int(data.count('\n')) + 2, data.size());
  dictionary.Add(QStringLiteral("EUR"), u" ");
  const QString text = text::DecodeText(data);
  const QStringView all(text);
  // The accounts start on the line of the first "AA" field (lines end alike in bytes and text).
  const std::string_view bytes(data.constData(), std::size_t(data.size()));
  const std::size_t at = bytes.find("\"AA\"");
  const qsizetype firstAccountLine = at == std::string_view::npos ? -1 : qsizetype(std::count(bytes.begin(), bytes.begin() + qsizetype(at), '\n'));
  qsizetype start = 0, lineIndex = -1;
  QString code, value;
  while (start < all.size()) {
    qsizetype end = all.indexOf(u'\n', start);
    if (end < 0) end = all.size();
    QStringView line = all.mid(start, end - start);
    start = end + 1;
    ++lineIndex;
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    const bool accounts = firstAccountLine >= 0 && lineIndex >= firstAccountLine;
    code.clear();
    const qsizetype next = AppendField(line, 0, code);
    code = RenamedCode(code.remove(u',').trimmed());
    if (code.isEmpty()) continue;
    value.clear();
    // The first word has no mark before it.
    if (next >= 0) AppendWords(line, next, accounts, value);
    dictionary.Add(code, QStringView(value).mid(1)); // the first value of a code wins
  }
}

void ReadVendorExport(const QString& path, TImportDictionary& dictionary) {
  const QByteArray data = ReadImportFile(path);
  if (data.contains('\0')) throw EImportError(shared::LanguageText(9316, "Le fichier %1 n'est pas un fichier texte.").arg(path));
  ReadVendorExportText(data, dictionary);
}

} // namespace zelvane::imports
