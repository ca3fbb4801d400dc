/*
 * Converts between the dossier parameters and the TColumnCurrencies state the currency dialog
 * edits. LoadColumnCurrencies reads each column's parameter at a code stepped by 10 per column,
 * and StoreColumnCurrencies writes the state back through the same codes. Scales are stored as
 * exponents and shown as list indexes, so ScaleIndexOf and ScaleExponentOf convert both ways. The
 * caption, flag and rate helpers look up the currency list by the index packed into a tag.
 * Propagate copies one column's row of settings onto a range of columns.
 */
#include "main/analysis/ColumnCurrencies.h"

#include "main/params/DossierParams.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/CurrencyList.h"
#include "platform/text/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace zelvane::analysis {

namespace {

// Each column's code is the base plus 10 per column: base 10010004690 with column 3 gives
// 10010004710.
QString Code(long long base, int column) { return QString::number(base + 10LL * (column - 1)); }

// The parameter as a number; 0 when it is none (non-breaking spaces dropped, either decimal mark).
double Number(const QString& code) {
  // The stored number is tried first. Only when it is 0 or not finite is the raw text parsed with
  // ReadAmount, and text that does not parse gives 0.
  if (const double n = params::GetParamNumber(code); n != 0 && std::isfinite(n)) return n;
  double value = 0;
  return app::ReadAmount(params::GetParamValue(code), value) ? value : 0;
}

int Integer(const QString& code) {
  const double v = Number(code);
  // The value is rounded to the nearest integer (2.6 gives 3). A magnitude that would not fit an
  // int reads as 0 instead of overflowing.
  return std::abs(v) < 2147483647.0 ? int(std::lround(v)) : 0;
}

} // namespace

int ScaleIndexOf(int exponent) {
  // Negative exponents map to the upper half of the list: -3 gives 9, and ScaleExponentOf(9) = 6 -
  // 9 gives -3 back.
  if (exponent >= -6 && exponent <= -1) return -exponent + 6;
  if (exponent >= 1 && exponent <= 6) return exponent;
  return 0;
}

int ScaleExponentOf(int index) {
  if (index >= 1 && index <= 6) return index;
  if (index >= 7 && index <= 12) return 6 - index;
  return 0;
}

const QStringList& ScaleTexts() {
  // The order must follow ScaleIndexOf: index 0, then six dividing texts, then six multiplying
  // texts.
  static const QStringList texts{QStringLiteral("aucun"),       QStringLiteral("/          10"), QStringLiteral("/        100"),
                                 QStringLiteral("/      1000"), QStringLiteral("/    10000"),    QStringLiteral("/  100000"),
                                 QStringLiteral("/1000000"),    QStringLiteral("x          10"), QStringLiteral("x        100"),
                                 QStringLiteral("x      1000"), QStringLiteral("x    10000"),    QStringLiteral("x  100000"),
                                 QStringLiteral("x1000000")};
  return texts;
}

std::array<QString, kCurrencyColumns> ColumnHeadings() {
  std::array<QString, kCurrencyColumns> out;
  auto join = [](long long a, long long b) { return params::GetParamValue(QString::number(a)) + QLatin1Char(' ') + params::GetParamValue(QString::number(b)); };
  for (int c = 1; c <= 3; ++c) out[std::size_t(c - 1)] = join(10010004220LL + 10 * (c - 1), 10010004250LL + 10 * (c - 1));
  // Any text other than "0" picks the first pair of code bases for columns 4 to 6.
  const bool scenarios = params::GetParamValue(QStringLiteral("10010001200")).trimmed() != QLatin1String("0");
  for (int k = 0; k < 3; ++k)
    out[std::size_t(3 + k)] = scenarios ? join(10010000700LL + 10 * k, 10010000730LL + 10 * k) : join(10010000760LL + 10 * k, 10010000790LL + 10 * k);
  return out;
}

TColumnCurrencies LoadColumnCurrencies() {
  TColumnCurrencies s;
  for (int c = 1; c <= kCurrencyColumns; ++c) {
    const std::size_t i = std::size_t(c - 1);
    // A tag of another column keeps its index and takes this column.
    s.EntryTag[i] = CurrencyTag(c, std::max(0, TagIndex(Integer(Code(10010004690LL, c)))));
    s.ResultTag[i] = CurrencyTag(c, std::max(0, TagIndex(Integer(Code(10010004930LL, c)))));
    s.Active[i] = Integer(Code(10010004510LL, c)) != 0;
    // An exponent outside -6..6, or 0, reads as index 0.
    s.ResultScale[i] = ScaleIndexOf(Integer(Code(10010004450LL, c)));
    s.EntryScale[i] = ScaleIndexOf(Integer(Code(10010004750LL, c)));
  }
  s.Invert = Integer(QStringLiteral("10010005050")) != 0;
  for (int k = 0; k < 3; ++k) {
    s.InflationOn[std::size_t(3 + k)] = Integer(QString::number(10010005150LL + 10 * k)) != 0;
    // Only columns 4 to 6 carry inflation. The parameter holds a fraction shown as a percent, so
    // 0.025 reads as 2.5.
    s.Inflation[std::size_t(3 + k)] = Number(QString::number(10010005210LL + 10 * k)) * 100;
  }
  return s;
}

void StoreColumnCurrencies(const TColumnCurrencies& s) {
  // The dossier is marked modified before any parameter changes.
  app::Zelvane().SetModified(true);
  for (int c = 1; c <= kCurrencyColumns; ++c)
    app::TZelvane::StoreColumnCurrencies(TagIndex(s.EntryTag[std::size_t(c - 1)]), TagIndex(s.ResultTag[std::size_t(c - 1)]), 0, {c});
  for (int c = 1; c <= kCurrencyColumns; ++c) params::SetParamBool(Code(10010004510LL, c), s.Active[std::size_t(c - 1)]);
  params::SetParamValue(QStringLiteral("10010005050"), s.Invert ? QStringLiteral("1") : QStringLiteral("0"));
  for (int c = 1; c <= kCurrencyColumns; ++c)
    params::SetParamValue(Code(10010004450LL, c), QString::number(ScaleExponentOf(s.ResultScale[std::size_t(c - 1)])));
  for (int c = 1; c <= kCurrencyColumns; ++c)
    params::SetParamValue(Code(10010004750LL, c), QString::number(ScaleExponentOf(s.EntryScale[std::size_t(c - 1)])));
  // These parameters are set to false, and those of the loop two lines down to 0, on every store,
  // whatever the dialog holds.
  for (int k = 0; k < 3; ++k) params::SetParamBool(QString::number(10010005120LL + 10 * k), false);
  for (int k = 0; k < 3; ++k)
    params::SetParamValue(QString::number(10010005150LL + 10 * k), s.InflationOn[std::size_t(3 + k)] ? QStringLiteral("1") : QStringLiteral("0"));
  for (int k = 0; k < 3; ++k) params::SetParamInt(QString::number(10010005180LL + 10 * k), 0);
  for (int k = 0; k < 3; ++k) {
    // The percent is turned back into a fraction with 15 significant digits, and the dot is
    // replaced by the local decimal mark: 2.5 is stored as "0,025" where that mark is a comma.
    QString rate = QString::number(s.Inflation[std::size_t(3 + k)] / 100, 'g', 15);
    params::SetParamValue(QString::number(10010005210LL + 10 * k), rate.replace(QLatin1Char('.'), text::FormatSettings().DecimalSeparator));
  }
}

QString CurrencyButtonCaption(const app::TCurrencyList& list, int tag) {
  const app::TCurrency* c = list.At(TagIndex(tag));
  if (!c) return QStringLiteral("?");
  // Trimming removes the trailing line break when the symbol adds nothing after it.
  return (app::ShownName(*c) + QLatin1Char('\r') + c->Symbole).trimmed();
}

int CurrencyFlag(const app::TCurrencyList& list, int tag) {
  const app::TCurrency* c = list.At(TagIndex(tag));
  // Negative codes give picture 0 and codes above 20 give 20.
  return c ? std::clamp(c->Code, 0, 20) : 20;
}

QString RateText(const app::TCurrencyList& list, const TColumnCurrencies& s, int column) {
  const app::TCurrency* e = list.At(TagIndex(s.EntryTag[std::size_t(column)]));
  const app::TCurrency* r = list.At(TagIndex(s.ResultTag[std::size_t(column)]));
  // Invert swaps which currency is quoted and which is priced.
  const app::TCurrency* quoted = s.Invert ? r : e;
  const app::TCurrency* other = s.Invert ? e : r;
  QString rate = QStringLiteral("?");
  if (quoted && other && quoted->Montant != 0) {
    // The rate is the other amount over the quoted amount, times the quoted multiplier. Amounts 3
    // and 2 with multiplier 100 give 150, shown as "100 A = \r150 B".
    const double value = other->Montant / quoted->Montant * quoted->Multiplicateur;
    if (std::isfinite(value)) rate = QString::number(value, 'g', 6).replace(QLatin1Char('.'), text::FormatSettings().DecimalSeparator);
  }
  auto symbol = [](const app::TCurrency* c) { return c ? c->Symbole : QStringLiteral("?"); };
  return QString::number(quoted ? quoted->Multiplicateur : 1) + QLatin1Char(' ') + symbol(quoted) + QStringLiteral(" = \r") + rate +
         QLatin1Char(' ') + symbol(other);
}

void Propagate(TColumnCurrencies& s, TCurrencyRow row, int source, int first, int last) {
  if (source < 1 || source > kCurrencyColumns) return;
  const std::size_t from = std::size_t(source - 1);
  const int step = first <= last ? 1 : -1;
  // The walk may run downward: first 5 and last 2 visits 5, 4, 3, 2. Columns outside 1..6 are
  // skipped but still stepped through.
  for (int c = first;; c += step) {
    if (c >= 1 && c <= kCurrencyColumns) {
      const std::size_t i = std::size_t(c - 1);
      switch (row) {
      case TCurrencyRow::Entry:
        // The tag is rebuilt for the target column and keeps the source's list index, so each
        // button still carries its own column.
        s.EntryTag[i] = CurrencyTag(c, TagIndex(s.EntryTag[from]));
        s.EntryScale[i] = s.EntryScale[from];
        break;
      case TCurrencyRow::Result:
        s.ResultTag[i] = CurrencyTag(c, TagIndex(s.ResultTag[from]));
        s.ResultScale[i] = s.ResultScale[from];
        break;
      case TCurrencyRow::Active: s.Active[i] = s.Active[from]; break;
      case TCurrencyRow::Inflation:
        s.Inflation[i] = s.Inflation[from];
        s.InflationOn[i] = s.InflationOn[from];
        break;
      }
    }
    // The loop stops only on reaching last itself, so last is always included.
    if (c == last) break;
  }
}

} // namespace zelvane::analysis
