/*
 * Compares one company's year as the Nembra service and the vendor database give it.
 * CompareSources opens both TDataObj at the same currency and scale and loads the year. It stops
 * with Skipped when the closing dates differ; otherwise it builds one row per code holding the
 * difference from CompareValues. FirstDifferenceAbove scans those rows.
 */
#include "main/imports/KorvaNembraCompare.h"
#include "shared/LanguageLibrary.h"

#include <QLocale>

#include <cmath>

namespace zelvane::imports {

QString CompareValues(const QString& nembra, const QString& korva) {
  // Equal text, including two empty values, gives an empty difference; "X" flags a value present
  // on one side only.
  if (nembra == korva) return QString();
  if (nembra.isEmpty() || korva.isEmpty()) return QStringLiteral("X");
  bool okN = false, okK = false;
  const double n = QLocale::c().toDouble(nembra.trimmed(), &okN);
  const double k = QLocale::c().toDouble(korva.trimmed(), &okK);
  // An unreadable side or a non-finite difference also gives an empty result, the same as equal
  // text. Example: "1500" and "1200" give "300".
  if (!okN || !okK || !std::isfinite(n - k)) return QString();
  return QString::number(n - k, 'g', 15);
}

TComparison CompareSources(TDataObj& nembra, TDataObj& korva, const QString& number, int yearIndex, int scale,
                           const QStringList& codes) {
  TComparison out;
  nembra.SetDevise(QStringLiteral("EUR"));
  nembra.SetUnite(scale);
  nembra.Open(number);
  // Nembra's year is found by position in its Exercices, while the vendor source receives
  // yearIndex itself as text.
  const QString date = nembra.Exercices.value(yearIndex);
  if (date.isEmpty())
    throw EDataSource(shared::LanguageText(9382, "Pas d'exercice N-%1 pour l'entreprise %2 (service Nembra)").arg(yearIndex + 1).arg(number));
  nembra.LoadExercice(date);
  korva.SetDevise(QStringLiteral("EUR"));
  korva.SetUnite(scale);
  korva.Open(number);
  korva.LoadExercice(QString::number(yearIndex));
  out.NembraDate = nembra.DateCloture;
  out.KorvaDate = korva.GetValue(QStringLiteral("DATECLOT"));
  if (out.NembraDate != out.KorvaDate) {
    out.Skipped = true;
    out.Message = shared::LanguageText(9381, "Les dates de clôtures pour %1 sont diffétntes. Comparaison ignorée").arg(number);
    return out;
  }
  for (const QString& code : codes) {
    TComparisonRow row;
    row.Code = code;
    row.Nembra = nembra.GetValue(code);
    // The vendor value keeps only what precedes its first '.', so "1234.56" compares as "1234".
    row.Korva = korva.GetValue(code).section(QLatin1Char('.'), 0, 0);
    row.Difference = CompareValues(row.Nembra, row.Korva);
    out.Rows << row;
  }
  return out;
}

int FirstDifferenceAbove(const TComparison& comparison, double threshold) {
  for (int i = 0; i < comparison.Rows.size(); ++i) {
    const QString& d = comparison.Rows[i].Difference;
    if (d.isEmpty() || d == QLatin1String("X")) continue;
    bool ok = false;
    const double value = QLocale::c().toDouble(d, &ok);
    // The test is strictly above, so a difference equal to the threshold is passed over.
    if (ok && std::fabs(value) > threshold) return i;
  }
  return -1;
}

} // namespace zelvane::imports
