/*
 * Converts the anomaly threshold between the dossier's fraction and the dialog's percentage text,
 * and applies a typed value through callbacks supplied by the caller.
 */
#include "main/settings/AnomalyThreshold.h"

#include "shared/ZelvaneIni.h"

#include <QLocale>

#include <cmath>

namespace zelvane::settings {

QString TAnomalyThreshold::Shown(double fraction) {
  // Two fixed decimals are formatted, then trailing zeros and a bare separator are chopped while a
  // separator remains. 0.1 gives "10.00", then "10"; 0.125 gives "12.5".
  QString s = QLocale().toString(fraction * 100, 'f', 2);
  const QChar sep = QLocale().decimalPoint().at(0);
  while (s.contains(sep) && (s.endsWith(QLatin1Char('0')) || s.endsWith(sep))) s.chop(1);
  return s;
}

std::optional<double> TAnomalyThreshold::Parse(const QString& typed) {
  QString t = typed.trimmed();
  // A comma is turned into a dot and the text is parsed in the C locale, so "12,5" gives 0.125.
  // Negative, infinite or non-numeric text yields nothing.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
  return v / 100;
}

bool TAnomalyThreshold::Apply(const QString& typed, bool asDefault, const std::function<void(double)>& setParam,
                              const std::function<void()>& recalculate) {
  const auto fraction = Parse(typed);
  if (!fraction) return false;
  setParam(*fraction);
  // The trimmed text, not the fraction, is stored; this comes after setParam and before
  // recalculate.
  if (asDefault) shared::WriteIniString(QStringLiteral("Params"), QStringLiteral("SeuilAnomalie"), typed.trimmed());
  recalculate();
  return true;
}

} // namespace zelvane::settings
