/*
 * Reads the table of form editions from a Qt resource and answers, for a return, which edition
 * applies and what a box key becomes in the history. Parse turns lines of "edition", "unknown",
 * "refuse", "moved" and "parts" into per-year rules; EditionOf picks a year, Rules takes the
 * newest edition not later than it, and HistoryKey applies its moves and refusals.
 * ActivityLabel2008 reads activity labels from a CSV resource.
 */
#include "main/imports/ReturnEditions.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/ImportError.h"
#include "main/imports/TdfcParser.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

// Qt requires Q_INIT_RESOURCE outside any namespace, hence these global wrappers called from
// inside it.
inline void InitEditionsResource() { Q_INIT_RESOURCE(tdfc_editions); }
inline void InitNafLabelsResource() { Q_INIT_RESOURCE(naf_labels); }

namespace zelvane::imports {

namespace {

bool IsEditionKey(const QString& word) {
  // Four or five capitals or digits, a dash, then two to four: "2050-AB" matches, "2050-ab" does
  // not.
  static const QRegularExpression key(QStringLiteral("^[0-9A-Z]{4,5}-[0-9A-Z]{2,4}$"));
  return key.match(word).hasMatch();
}

} // namespace

const TReturnEditions& TReturnEditions::Shipped() {
  // Built once on first call; if parsing throws, the next call tries again, as C++ does for a
  // static whose initialisation failed.
  static const TReturnEditions shipped = [] {
    InitEditionsResource();
    QFile f(QStringLiteral(":/tdfc/editions.txt"));
    if (!f.open(QIODevice::ReadOnly)) throw EImportError(QStringLiteral("La table des éditions des formulaires manque au programme."));
    return Parse(QString::fromUtf8(f.readAll()));
  }();
  return shipped;
}

TReturnEditions TReturnEditions::Parse(const QString& text) {
  TReturnEditions t;
  const QStringList lines = text.split(u'\n');
  for (int n = 0; n < lines.size(); ++n) {
    // Text after '#' is a comment, and a blank line is skipped.
    const QString line = lines[n].section(u'#', 0, 0).trimmed();
    if (line.isEmpty()) continue;
    const auto fault = [&](const QString& why) {
      return EImportError(QStringLiteral("Table des éditions, ligne %1 : %2").arg(n + 1).arg(why));
    };
    QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const QString verb = words.takeFirst();
    if (verb == QLatin1String("parts")) {
      const qsizetype colon = line.indexOf(u':');
      // Split again only before the colon, so spaces in the label are not taken as keys. "2050-AA
      // 2051-BB 2052-CC : Total | Summe" gives total 2050-AA, parts 2051-BB and 2052-CC, text
      // "Total", German text "Summe".
      words = line.left(colon < 0 ? line.size() : colon).split(u' ', Qt::SkipEmptyParts).mid(1);
      if (words.size() < 3 || !std::all_of(words.begin(), words.end(), IsEditionKey)) throw fault(QStringLiteral("un total et ses parties attendus"));
      const QString text = colon < 0 ? QString() : line.mid(colon + 1);
      t.FParts.append({words.first(), words.mid(1), text.section(u'|', 0, 0).trimmed(), text.section(u'|', 1).trimmed()});
      continue;
    }
    if (verb == QLatin1String("edition")) {
      bool ok = false;
      const int year = words.value(0).toInt(&ok);
      // Years must lie in 1990..2200 and rise strictly, so Rules can keep the last one not later
      // than a given edition.
      if (!ok || words.size() != 1 || year < 1990 || year > 2200 || (!t.FEditions.isEmpty() && year <= t.FEditions.last().Year))
        throw fault(QStringLiteral("une année croissante attendue"));
      TEditionRules rules;
      rules.Year = year;
      t.FEditions.append(rules);
      continue;
    }
    // Every other verb adds to the edition declared last; "parts" lines belong to no edition.
    if (t.FEditions.isEmpty()) throw fault(QStringLiteral("« %1 » hors d'une édition").arg(verb));
    TEditionRules& rules = t.FEditions.last();
    if (verb == QLatin1String("unknown") && !words.isEmpty())
      for (const QString& form : words) rules.UnknownForms.insert(form);
    else if (verb == QLatin1String("refuse") && !words.isEmpty() && std::all_of(words.begin(), words.end(), IsEditionKey))
      for (const QString& key : words) rules.UnknownBoxes.insert(key);
    else if (verb == QLatin1String("moved") && words.size() == 2 && IsEditionKey(words[0]) && IsEditionKey(words[1]))
      rules.Moved.insert(words[0], words[1]);
    else
      throw fault(QStringLiteral("« %1 » illisible").arg(line));
  }
  if (t.FEditions.isEmpty()) throw EImportError(QStringLiteral("Table des éditions : aucune édition."));
  return t;
}

QString TTotalParts::Shown() const {
  return shared::LibraryLanguageIndex() == 3 && !GermanText.isEmpty() ? GermanText : Text;
}

TReturnEdition TReturnEditions::EditionOf(const TDFC_Liasse& liasse) const {
  if (liasse.FormEdition > 0) return {liasse.FormEdition, shared::LanguageText(9312, "champ de version")};
  const QDate closing = QDate::fromString(liasse.DateCloture, QStringLiteral("dd/MM/yyyy"));
  // The year of the day after closing, minus one: 31/12/2023 gives 2023, and 30/06/2024 gives
  // 01/07/2024, thus 2023.
  if (closing.isValid()) return {closing.addDays(1).year() - 1, shared::LanguageText(9313, "date de clôture")};
  return {Newest(), shared::LanguageText(9314, "sans date de clôture : la plus récente")};
}

const TEditionRules& TReturnEditions::Rules(int edition) const {
  // An edition older than all of them gets the first rules; Parse guarantees at least one.
  const TEditionRules* rules = &FEditions.first();
  for (const TEditionRules& r : FEditions)
    if (r.Year <= edition) rules = &r;
  return *rules;
}

QString TReturnEditions::HistoryKey(int edition, const QString& key) const {
  const TEditionRules& rules = Rules(edition);
  // A move wins over a refusal, and its target is returned without being checked again. An empty
  // result means the box has no history key.
  if (const auto moved = rules.Moved.constFind(key); moved != rules.Moved.constEnd()) return *moved;
  if (rules.UnknownBoxes.contains(key) || rules.UnknownForms.contains(key.section(u'-', 0, 0))) return {};
  return key;
}

QString ActivityLabel2008(const QString& code) {
  // "10.71C;sous-classe;Boulangerie et boulangerie-pâtisserie" read once, keyed "1071C".
  static const QHash<QString, QString> labels = [] {
    QHash<QString, QString> all;
    InitNafLabelsResource();
    QFile f(QStringLiteral(":/naf/naf2008.csv"));
    // Without the resource the map stays empty and every label looked up is empty.
    if (!f.open(QIODevice::ReadOnly)) return all;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
      const QStringList fields = line.trimmed().split(u';');
      if (fields.size() >= 3 && fields[1] == QLatin1String("sous-classe")) all.insert(QString(fields[0]).remove(u'.'), fields[2]);
    }
    return all;
  }();
  // "10.71C", "10 71 c" and "1071C" all give the key "1071C".
  return labels.value(QString(code).remove(u'.').remove(u' ').toUpper());
}

} // namespace zelvane::imports
