#include "main/imports/VendorExport.h"

#include "main/imports/ImportError.h"
#include "platform/text/Encoding.h"

#include <QFile>

namespace zelvane::imports {

namespace {

// Comma-separated fields; a field in double quotes runs to its closing quote, commas inside it
// included ("" inside quotes is one quote).
QStringList SplitFields(QStringView line) {
  QStringList fields;
  qsizetype i = 0;
  const qsizetype n = line.size();
  while (true) {
    // Blanks before an opening quote belong to no field.
    qsizetype j = i;
    while (j < n && line[j] == u' ') ++j;
    if (j < n && line[j] == u'"') {
      QString field;
      qsizetype k = j + 1;
      while (true) {
        const qsizetype q = line.indexOf(u'"', k);
        if (q < 0) {
          field += line.mid(k);
          k = n;
          break;
        }
        field += line.mid(k, q - k);
        if (q + 1 < n && line[q + 1] == u'"' && q > j + 1) {
          field += u'"';
          k = q + 2;
        } else {
          k = q + 1;
          break;
        }
      }
      const qsizetype comma = line.indexOf(u',', k);
      fields << field;
      if (comma < 0) break;
      i = comma + 1;
    } else {
      const qsizetype comma = line.indexOf(u',', i);
      fields << line.mid(i, (comma < 0 ? n : comma) - i).toString();
      if (comma < 0) break;
      i = comma + 1;
    }
  }
  return fields;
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
  QStringList fields = SplitFields(QStringView(line));
  for (int i = 1; i < fields.size(); ++i)
    if (accountsStarted && fields[i].trimmed().isEmpty()) fields[i] = QStringLiteral("0");
  return fields.join(kWordMark);
}

void ReadVendorExportText(const QByteArray& data, TImportDictionary& dictionary) {
  dictionary.Clear();
  dictionary.Add(QStringLiteral("EUR"), QStringLiteral(" "));
  const QString text = text::DecodeText(data);
  bool accounts = false;
  const QStringView all(text);
  qsizetype start = 0;
  while (start < all.size()) {
    qsizetype end = all.indexOf(u'\n', start);
    if (end < 0) end = all.size();
    QStringView line = all.mid(start, end - start);
    start = end + 1;
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    if (!accounts && line.contains(u"\"AA\"")) accounts = true;
    QStringList fields = SplitFields(line);
    QString code = fields.takeFirst();
    code = RenamedCode(code.remove(u',').trimmed());
    if (code.isEmpty() || dictionary.Contains(code)) continue;
    if (accounts)
      for (QString& f : fields)
        if (f.trimmed().isEmpty()) f = QStringLiteral("0");
    dictionary.Add(code, fields.join(kWordMark));
  }
}

void ReadVendorExport(const QString& path, TImportDictionary& dictionary) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EImportError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, file.errorString()));
  const QByteArray data = file.readAll();
  if (data.contains('\0')) throw EImportError(QStringLiteral("Le fichier %1 n'est pas un fichier texte.").arg(path));
  ReadVendorExportText(data, dictionary);
}

} // namespace zelvane::imports
