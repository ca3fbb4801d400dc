#include "platform/text/NumberText.h"

#include <vector>

#include <QStringList>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace zelvane::text {

QString FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

QString FloatToStr(double value, const TFormatSettings& settings) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Written with "." whatever the C locale of the process, then given the wanted separator.
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  QString s = QString::fromLatin1(buf, int(written.ptr - buf)).toUpper();
  // "%G" writes 1E+20 style exponents; keep the exponent as E+20 without leading zeros.
  const int e = s.indexOf(QLatin1Char('E'));
  if (e >= 0) {
    QString mant = s.left(e), exp = s.mid(e + 1);
    const QChar sign = exp[0];
    exp = exp.mid(1);
    while (exp.size() > 1 && exp[0] == u'0') exp.remove(0, 1);
    s = mant + QLatin1Char('E') + sign + exp;
  }
  s.replace(QLatin1Char('.'), settings.DecimalSeparator);
  return s;
}

QString IntToStr(long long value) { return QString::number(value); }

namespace {

struct TSection {
  QString prefix, suffix;   // literal text around the number
  int minInt = 0;           // "0" before the point
  int minFrac = 0, maxFrac = 0;
  bool thousands = false;
  bool hasNumber = false;
  bool exponent = false, expPlus = false;
  int expDigits = 0;
  int intPlaces = 0;        // "0" and "#" before the point
  // Literals standing between integer placeholders ("# ### ##0"): each with the number of integer
  // places to its right; written only when the number has digits on both sides.
  std::vector<std::pair<int, QString>> intLiterals;
};


TSection ParseSection(const QString& s) {
  TSection sec;
  bool inNumber = false, afterPoint = false, done = false;
  QString* lit = &sec.prefix;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"' || c == u'\'') {
      const int end = s.indexOf(c, i + 1);
      const QString text = end < 0 ? s.mid(i + 1) : s.mid(i + 1, end - i - 1);
      if (inNumber) { done = true; lit = &sec.suffix; }
      *lit += text;
      i = end < 0 ? s.size() : end;
      continue;
    }
    if (!done && (c == u'0' || c == u'#')) {
      inNumber = sec.hasNumber = true;
      if (afterPoint) {
        ++sec.maxFrac;
        if (c == u'0') sec.minFrac = sec.maxFrac;
      } else {
        ++sec.intPlaces;
        if (c == u'0') ++sec.minInt;
      }
      continue;
    }
    if (!done && inNumber && !afterPoint && !sec.exponent && i + 1 < s.size() && (s[i + 1] == u'#' || s[i + 1] == u'0') &&
        c != u'.' && c != u',' && c != u'E' && c != u'e') {
      sec.intLiterals.push_back({sec.intPlaces, QString(c)});
      continue;
    }
    if (!done && c == u'.' ) { afterPoint = true; inNumber = sec.hasNumber = true; continue; }
    if (!done && c == u',' ) { if (!afterPoint) sec.thousands = true; continue; }
    if (!done && inNumber && (c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
      sec.exponent = true;
      sec.expPlus = s[i + 1] == u'+';
      i += 2;
      while (i < s.size() && s[i] == u'0') { ++sec.expDigits; ++i; }
      --i;
      continue;
    }
    if (inNumber) { done = true; lit = &sec.suffix; }
    *lit += c;
  }
  for (auto& [places, text] : sec.intLiterals) places = sec.intPlaces - places;
  return sec;
}

// Puts the literals of the integer placeholders between the digits they stand between.
QString PlaceIntLiterals(const QString& digits, const TSection& sec) {
  if (sec.intLiterals.empty()) return digits;
  QString out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    const int left = n - 1 - i;
    for (const auto& [places, text] : sec.intLiterals)
      if (places == left && left > 0) out += text;
  }
  return out;
}

QString GroupThousands(const QString& digits, QChar sep) {
  QString out;
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    const int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return out;
}

QString FormatSection(const TSection& sec, double value, const TFormatSettings& fs) {
  if (!sec.hasNumber) return sec.prefix + sec.suffix;
  QString body;
  if (sec.exponent) {
    int exp = 0;
    double mant = value;
    if (mant != 0) {
      exp = static_cast<int>(std::floor(std::log10(mant)));
      const int intDigits = std::max(1, sec.minInt);
      exp -= intDigits - 1;
      mant = value / std::pow(10.0, exp);
    }
    QString m = QString::number(mant, 'f', sec.maxFrac);
    if (sec.maxFrac > sec.minFrac && m.contains(u'.')) {
      while (m.endsWith(u'0') && m.size() - m.indexOf(u'.') - 1 > sec.minFrac) m.chop(1);
      if (m.endsWith(u'.')) m.chop(1);
    }
    m.replace(u'.', fs.DecimalSeparator);
    QString e = QString::number(std::abs(exp)).rightJustified(std::max(1, sec.expDigits), u'0');
    body = m + QLatin1Char('E') + (exp < 0 ? QStringLiteral("-") : (sec.expPlus ? QStringLiteral("+") : QString())) + e;
  } else {
    QString fixed = QString::number(value, 'f', sec.maxFrac);
    QString intPart = fixed, frac;
    const int dot = fixed.indexOf(u'.');
    if (dot >= 0) { intPart = fixed.left(dot); frac = fixed.mid(dot + 1); }
    while (frac.size() > sec.minFrac && frac.endsWith(u'0')) frac.chop(1);
    if (intPart == QLatin1String("0") && sec.minInt == 0) intPart.clear();
    if (intPart.size() < sec.minInt) intPart = intPart.rightJustified(sec.minInt, u'0');
    if (sec.thousands) intPart = GroupThousands(intPart, fs.ThousandSeparator);
    else intPart = PlaceIntLiterals(intPart, sec);
    body = intPart;
    if (!frac.isEmpty()) body += fs.DecimalSeparator + frac;
  }
  return sec.prefix + body + sec.suffix;
}

} // namespace

QString FormatFloat(const QString& mask, double value) { return FormatFloat(mask, value, FormatSettings()); }

QString FormatFloat(const QString& mask, double value, const TFormatSettings& fs) {
  if (std::isnan(value) || std::isinf(value)) return FloatToStr(value, fs);
  if (mask.isEmpty()) return FloatToStr(value, fs);
  const QStringList parts = SplitFormatSections(mask, {.Backslash = false, .Brackets = false, .SingleQuotes = true});
  const TSection pos = ParseSection(parts[0]);
  // Round first so that a value that rounds to zero takes the zero section.
  const int decimals = pos.exponent ? 15 : pos.maxFrac;
  const double rounded = pos.exponent ? value : std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
  if (rounded == 0 && parts.size() >= 3 && !parts[2].isEmpty()) return FormatSection(ParseSection(parts[2]), 0, fs);
  if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
    const TSection neg = ParseSection(parts[1]);
    return FormatSection(neg, -value, fs);
  }
  QString out = FormatSection(pos, std::abs(value), fs);
  if (value < 0) {
    // No negative section: a minus sign, unless everything rounded to zero.
    const TSection& s = pos;
    const int d = s.exponent ? 15 : s.maxFrac;
    if (std::round(std::abs(value) * std::pow(10.0, d)) != 0) out = QLatin1Char('-') + out;
  }
  return out;
}

namespace {
bool ParseStrict(QString s, double& value, QChar decimal) {
  s = s.trimmed();
  if (s.isEmpty()) return false;
  if (decimal != u'.') {
    if (s.contains(u'.')) return false;
    s.replace(decimal, u'.');
  }
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok || std::isnan(v) || std::isinf(v)) return false;
  value = v;
  return true;
}
} // namespace

bool TryStrToFloat(const QString& text, double& value) { return TryStrToFloat(text, value, FormatSettings()); }

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings) {
  return ParseStrict(text, value, settings.DecimalSeparator);
}

double StrToFloat(const QString& text) {
  double v = 0;
  if (!TryStrToFloat(text, v))
    throw EConvertError(QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(text));
  return v;
}

double StrToFloatDef(const QString& text, double defaultValue) {
  double v = 0;
  return TryStrToFloat(text, v) ? v : defaultValue;
}

bool TryStrToInt(const QString& text, long long& value) {
  bool ok = false;
  const QString t = text.trimmed();
  long long v = t.toLongLong(&ok);
  if (!ok && t.startsWith(u'$')) v = t.mid(1).toLongLong(&ok, 16);
  if (!ok && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) v = t.mid(2).toLongLong(&ok, 16);
  if (ok) value = v;
  return ok;
}

int StrToIntDef(const QString& text, int defaultValue) {
  long long v = 0;
  if (!TryStrToInt(text, v) || v < INT_MIN || v > INT_MAX) return defaultValue;
  return static_cast<int>(v);
}

bool ReadNumber(const QString& text, double& value) { return ReadNumber(text, value, FormatSettings()); }

bool ReadInvariantAmount(const QString& text, double& value, QString* cleaned) {
  QString t = text.trimmed();
  t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  if (cleaned) *cleaned = t;
  return true;
}

namespace {

// The common case without a copy: optional "-", ASCII digits, at most one decimal separator of the
// settings ("." or ",", not also the thousands separator) between digits. False: use the full rules.
bool ReadPlainNumber(const QString& s, double& value, const TFormatSettings& fs) {
  const qsizetype n = s.size();
  if (n == 0 || n > 60) return false;
  const QChar dec = fs.DecimalSeparator;
  if ((dec != u'.' && dec != u',') || dec == fs.ThousandSeparator) return false;
  char buf[64];
  qsizetype i = 0;
  if (s[0] == u'-') buf[i++] = '-';
  const qsizetype firstDigit = i;
  qsizetype mark = -1;
  for (; i < n; ++i) {
    const char16_t c = s[i].unicode();
    if (c >= u'0' && c <= u'9') {
      buf[i] = char(c);
    } else if (c == dec.unicode() && mark < 0 && i > firstDigit) {
      mark = i;
      buf[i] = '.';
    } else {
      return false;
    }
  }
  if (i == firstDigit || mark == n - 1) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(buf, buf + n, v);
  if (ec != std::errc() || end != buf + n || std::isinf(v)) return false;
  value = v;
  return true;
}

} // namespace

int TypedNumberError(const QString& text, QChar decimalSeparator, QChar groupSeparator, QString* plain) {
  const QChar group = (groupSeparator == u'.' || groupSeparator == u',') && groupSeparator != decimalSeparator ? groupSeparator : QChar();
  const int n = int(text.size());
  QString out;
  int i = 0;
  auto digits = [&] {
    const int start = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) out += text[i++];
    return i - start;
  };
  const auto blank = [](QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); };
  while (i < n && blank(text[i])) ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) out += text[i++];
  int mantissa = digits();
  // Thousands: a first run of one to three digits, then groups of exactly three, split by the group
  // separator or by a blank (plain, no-break or narrow no-break) followed by a digit, one kind throughout.
  const auto splits = [&](int at) {
    return at < n && ((!group.isNull() && text[at] == group) || (blank(text[at]) && at + 1 < n && text[at + 1].isDigit()));
  };
  if (splits(i)) {
    const QChar mark = text[i];
    if (mantissa < 1 || mantissa > 3) return i + 1;
    while (blank(mark) ? i < n && blank(text[i]) && splits(i) : i < n && text[i] == mark) {
      const int at = i++;
      if (digits() != 3 || (i < n && text[i].isDigit())) return at + 1;
      mantissa += 3;
    }
  }
  if (i < n && (text[i] == decimalSeparator || (text[i] == u'.' && group != u'.'))) {
    ++i;
    out += u'.';
    mantissa += digits();
  }
  if (mantissa == 0) return std::min(i, n) + 1;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    out += text[i++];
    if (i < n && (text[i] == u'+' || text[i] == u'-')) out += text[i++];
    if (digits() == 0) return i + 1;
  }
  // Blanks close the number; a digit after them names the blank that broke it.
  const int trail = i;
  while (i < n && blank(text[i])) ++i;
  if (i < n) return (i > trail && text[i].isDigit() ? trail : i) + 1;
  if (plain) *plain = out;
  return 0;
}

bool ReadNumber(const QString& text, double& value, const TFormatSettings& fs) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  if (ReadPlainNumber(s, value, fs)) return true;
  bool negative = false, percent = false;
  if (s.startsWith(u'(') && s.endsWith(u')')) { negative = true; s = s.mid(1, s.size() - 2).trimmed(); }
  if (s.endsWith(u'%')) { percent = true; s.chop(1); s = s.trimmed(); }
  if (!fs.CurrencyString.isEmpty() && s.endsWith(fs.CurrencyString)) { s.chop(fs.CurrencyString.size()); s = s.trimmed(); }
  if (s.startsWith(u'+')) s.remove(0, 1);
  else if (s.startsWith(u'-')) { negative = !negative; s.remove(0, 1); }
  // Drop blank thousands separators.
  QString t;
  for (QChar c : s)
    if (c != u' ' && c != QChar(0x00A0) && c != QChar(0x202F)) t += c;
  if (t.isEmpty()) return false;
  // Decide which of "." and "," is the decimal mark: the last one seen when both appear; a lone
  // mark is decimal unless it is the settings' thousands separator followed by exactly 3 digits.
  const int lastDot = t.lastIndexOf(u'.'), lastComma = t.lastIndexOf(u',');
  QChar dec;
  if (lastDot >= 0 && lastComma >= 0) {
    dec = lastDot > lastComma ? QChar(u'.') : QChar(u',');
  } else if (lastDot >= 0 || lastComma >= 0) {
    const QChar mark = lastDot >= 0 ? QChar(u'.') : QChar(u',');
    const int count = t.count(mark);
    const int pos = t.lastIndexOf(mark);
    if (count > 1 || (mark == fs.ThousandSeparator && t.size() - pos - 1 == 3)) dec = QChar();
    else dec = mark;
  }
  // A mark that is also the date separator groups thousands only before three digits:
  // "15.03.2024" is a German date, not a number.
  if (fs.DateSeparator == u'.' || fs.DateSeparator == u',') {
    for (int i = 0; i < t.size(); ++i) {
      if (t[i] != fs.DateSeparator || t[i] == dec) continue;
      int digits = 0;
      while (i + 1 + digits < t.size() && t[i + 1 + digits].isDigit()) ++digits;
      if (digits != 3) return false;
    }
  }
  QString clean;
  for (QChar c : t) {
    if (c == dec) clean += u'.';
    else if (c == u'.' || c == u',' || c == fs.ThousandSeparator) continue;
    else clean += c;
  }
  bool ok = false;
  double v = clean.toDouble(&ok);
  if (!ok || std::isnan(v) || std::isinf(v)) return false;
  if (percent) v /= 100.0;
  value = negative ? -v : v;
  return true;
}

QStringList SplitFormatSections(const QString& code, TSectionSyntax syntax) {
  QStringList out;
  QString cur;
  QChar quote;
  bool bracket = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (!quote.isNull()) {
      cur += c;
      if (c == quote) quote = QChar();
    } else if (syntax.Backslash && c == u'\\' && i + 1 < code.size()) {
      cur += c;
      cur += code[++i];
    } else if (bracket) {
      cur += c;
      bracket = c != u']';
    } else if (c == u'"' || (syntax.SingleQuotes && c == u'\'')) {
      quote = c;
      cur += c;
    } else if (syntax.Brackets && c == u'[') {
      bracket = true;
      cur += c;
    } else if (c == u';') {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  out << cur;
  return out;
}

} // namespace zelvane::text
