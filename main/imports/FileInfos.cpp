/*
 * Reads what the import dialogs show of a loaded file from the import dictionary and picks the
 * years their lists preselect. ReadFileInfos collects the name, short name, sign, address,
 * consolidation flag and the closing dates with their word numbers. PreselectYears maps those
 * dates onto the dossier's three history columns by year; ColumnDatesOfClosings gives the columns
 * a file's dates take alone. KeepDateInOneColumn keeps a list choice from showing the same date
 * twice.
 */
#include "main/imports/FileInfos.h"

#include <QRegularExpression>
#include <algorithm>

namespace zelvane::imports {

QString ShortName(const QString& name) {
  static const QRegularExpression delimiters(QStringLiteral("[ ,\\-]+"));
  // Spaces, commas and hyphens split words: "Alpha Beta-Gamma" gives "A.B.G."; an empty name gives
  // an empty result.
  const QStringList words = name.split(delimiters, Qt::SkipEmptyParts);
  if (words.size() == 1) return words.first();
  QString result;
  for (const QString& w : words) result += w.left(1) + u'.';
  return result;
}

QDate ClosingDate(const QString& text) {
  const QString t = text.trimmed();
  // The first format that yields a valid date wins.
  for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyyMMdd", "yyyy-MM-dd"}) {
    const QDate d = QDate::fromString(t, QLatin1String(format));
    if (d.isValid()) return d;
  }
  if (t.size() == 4) {
    bool ok = false;
    const int year = t.toInt(&ok);
    // A bare year such as "2023" stands for 31 December of that year.
    if (ok && year > 0) return QDate(year, 12, 31);
  }
  return {};
}

TFileInfos ReadFileInfos(TImportDictionary& dictionary) {
  TFileInfos infos;
  infos.Nom = ImportWord(GetImportValue(dictionary, QStringLiteral("Div1010")), 1).trimmed();
  // Each date keeps its word number, so a "0000" word left out shifts nothing.
  const QStringList dates = ImportWords(GetImportValue(dictionary, QStringLiteral("DATECLOT")));
  // Walking from the last word puts the last word first in Dates, in the order of the list items.
  for (int w = int(dates.size()); w >= 1; --w) {
    QString date = dates[w - 1];
    // Non-breaking spaces are removed along with ordinary ones.
    date.remove(u' ').remove(QChar(0xA0));
    if (date.isEmpty() || date == QLatin1String("0000")) continue;
    infos.Dates.append({date, w});
  }
  infos.NomCourt = infos.Nom.isEmpty() ? QString() : ShortName(infos.Nom);
  // A short name already in the dictionary is left as the file gave it.
  if (!infos.NomCourt.isEmpty() && infos.NomCourt != infos.Nom && !dictionary.Contains(QStringLiteral("Div1020")))
    dictionary.Add(QStringLiteral("Div1020"), infos.NomCourt);
  infos.Enseigne = ImportWord(GetImportValue(dictionary, QStringLiteral("ENSEIGNE")), 1);
  // The street line comes from code "-12"; postal code and city follow on the next line.
  infos.Adresse = ImportWord(GetImportValue(dictionary, QStringLiteral("-12")), 1) + u'\n' +
                  ImportWord(GetImportValue(dictionary, QStringLiteral("CODEPOSTAL")), 1) + u' ' +
                  ImportWord(GetImportValue(dictionary, QStringLiteral("VILLE")), 1);
  infos.Consol = GetImportValue(dictionary, QStringLiteral("CONSOL"));
  return infos;
}

std::array<int, 5> PreselectYears(const TFileInfos& infos, const TColumnDates& dossier) {
  std::array<int, 5> items{-1, -1, -1, -1, -1};
  // Without a company name every list stays without selection.
  if (infos.Nom.isEmpty()) return items;
  // Items sorted by full date, most recent first; two closings in one year are both offered.
  QList<int> order;
  for (int i = 0; i < infos.Dates.size(); ++i)
    if (ClosingDate(infos.Dates[i].Date).isValid()) order << i;
  // Stable sort: dates that compare equal keep their file order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return ClosingDate(infos.Dates[a].Date) > ClosingDate(infos.Dates[b].Date);
  });
  // Lists 4 and 5 keep -1.
  for (int c = 0; c < 3; ++c) items[c] = kNoYear;
  const auto anchor = std::find_if(dossier.begin(), dossier.end(), [](const QDate& d) { return d.isValid(); });
  if (anchor == dossier.end()) {
    // List item k + 2 shows Dates[k]: the most recent date goes to column index 2, the next ones
    // leftward.
    for (int n = 0; n < 3 && n < order.size(); ++n) items[2 - n] = order[n] + 2;
    return items;
  }
  // The year each column holds, or would hold next to the dated ones.
  const int a = int(anchor - dossier.begin());
  std::array<int, 3> years{};
  // An undated column gets the anchor's year offset by its distance: dossier [none, 2022, none]
  // gives years [2021, 2022, 2023].
  for (int c = 0; c < 3; ++c) years[c] = dossier[c].isValid() ? dossier[c].year() : anchor->year() + c - a;
  // From the most recent date, each fills the rightmost still-empty column of its year.
  for (int i : order)
    for (int c = 2; c >= 0; --c)
      if (items[c] == kNoYear && years[c] == ClosingDate(infos.Dates[i].Date).year()) {
        items[c] = i + 2;
        break;
      }
  return items;
}

TColumnDates ColumnDatesOfClosings(const QList<QDate>& closings) {
  TColumnDates columns;
  int last = 0;
  for (const QDate& d : closings)
    if (d.isValid()) last = std::max(last, d.year());
  if (last == 0) return columns;
  for (const QDate& d : closings)
    if (d.isValid() && last - d.year() < 3) {
      QDate& slot = columns[2 - (last - d.year())];
      if (!slot.isValid() || d > slot) slot = d;
    }
  return columns;
}

void KeepDateInOneColumn(std::array<int, 5>& items, int column) {
  // "<Aucun exercice>", "<Effacer>" and no selection may repeat in several lists.
  if (column < 0 || column > 2 || items[column] <= kClearYear) return;
  for (int c = 0; c < 3; ++c)
    if (c != column && items[c] == items[column]) items[c] = kNoYear;
}

} // namespace zelvane::imports
