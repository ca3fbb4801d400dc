#include "expert/engine/knowledge/LanguageTable.h"

#include "platform/text/AtomicFile.h"

#include <QFile>

namespace zelvane::expert {

namespace {

QStringList SplitFields(const QString& line) {
  QStringList fields{QString()};
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u'\\' && i + 1 < line.size()) fields.last() += line[++i];
    else if (c == u'|') fields.append(QString());
    else fields.last() += c;
  }
  return fields;
}

QString Escape(QString text) {
  text.replace(u'\\', QStringLiteral("\\\\")).replace(u'|', QStringLiteral("\\|"));
  text.replace(u'\n', u' ').replace(u'\r', u' ');
  return text;
}

} // namespace

bool TLanguageTable::Load(const QString& file, QString& error) {
  FEntries.clear();
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Fichier de langues illisible : %1").arg(file);
    return false;
  }
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
  bool header = true;
  QMap<QString, QStringList> entries;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString line = lines[n].endsWith(u'\r') ? lines[n].chopped(1) : lines[n];
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    const QStringList fields = SplitFields(line);
    if (fields.size() != NbLangues || fields[0].isEmpty()) {
      error = QStringLiteral("Fichier de langues %1, ligne %2 : %3 textes séparés par « | » attendus")
                  .arg(file).arg(n + 1).arg(NbLangues);
      return false;
    }
    if (header) {
      FNames = fields;
      header = false;
    } else {
      entries.insert(fields[0], fields.mid(1));
    }
  }
  if (header) {
    error = QStringLiteral("Fichier de langues vide : %1").arg(file);
    return false;
  }
  FEntries = entries;
  return true;
}

bool TLanguageTable::Load(const QString& shipped, const QString& copy, QString& error) {
  QStringList errors;
  QString e;
  bool ok = Load(shipped, e);
  if (!ok) errors << e;
  if (QFile::exists(copy)) {
    TLanguageTable user;
    if (user.Load(copy, e)) {
      if (FEntries.isEmpty()) FNames = user.FNames;
      FEntries.insert(user.FEntries);
    } else {
      errors << e;
      ok = false;
    }
  }
  error = errors.join(u'\n');
  return ok;
}

bool TLanguageTable::Save(const QString& file, QString& error) const {
  QStringList names;
  for (const QString& n : FNames) names << Escape(n);
  QString out = names.join(u'|') + u'\n';
  for (auto it = FEntries.cbegin(); it != FEntries.cend(); ++it) {
    QStringList fields{Escape(it.key())};
    for (const QString& t : it.value()) fields << Escape(t);
    out += fields.join(u'|') + u'\n';
  }
  if (!text::WriteFileAtomic(file, out.toUtf8())) {
    error = QStringLiteral("Impossible d'écrire %1").arg(file);
    return false;
  }
  return true;
}

QString TLanguageTable::Translation(const QString& source, int langue) const {
  if (langue <= 1 || langue > NbLangues) return source;
  const auto it = FEntries.constFind(source);
  return it == FEntries.cend() ? QString() : it.value().value(langue - 2);
}

QString TLanguageTable::Text(const QString& source) const {
  const QString t = Translation(source, FActive);
  return t.isEmpty() ? source : t;
}

namespace {
const TLanguageTable* gCourante = nullptr;
} // namespace

void TLanguageTable::SetCourante(const TLanguageTable* table) { gCourante = table; }

QString TLanguageTable::Texte(const QString& source) { return gCourante ? gCourante->Text(source) : source; }

void TLanguageTable::SetTranslation(const QString& source, int langue, const QString& text) {
  if (source.isEmpty() || langue <= 1 || langue > NbLangues) return;
  QStringList& row = FEntries[source];
  while (row.size() < NbLangues - 1) row << QString();
  row[langue - 2] = text;
}

} // namespace zelvane::expert
