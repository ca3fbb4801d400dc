/*
 * Formats cell values as text according to spreadsheet format codes. FormatValueEx reads a code
 * into sections once per thread through ReadCode, picks a section by its conditions or by the
 * value's sign, and passes the number to FormatGeneral, FormatDate or FormatNumber, or passes text
 * to TextSection. ReadSection removes colour and condition brackets from each section. Tokens
 * splits a section into placeholder, separator and literal tokens, which FormatNumber and
 * TextSection render. IsDateFormat and IsPercentFormat inspect a code without formatting any
 * value.
 */
#include "platform/sheet/format/NumberFormat.h"

#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <vector>

namespace zelvane::sheet {

namespace {

// One section of a format code after its bracketed colour and condition have been taken out of
// Code.
struct TSection {
  QString Code;     // without colour and condition
  QString Color;
  QString CondOp;   // "", "<", "<=", ">", ">=", "=", "<>"
  double CondValue = 0;
  bool General = false; // the code is "General"
  bool Date = false;    // the code shows a date or time
  bool HasCondition() const { return !CondOp.isEmpty(); }
  // With no condition, CondOp is empty and every value falls through to true; "[>=100]" gives ">="
  // and 100, so 150 matches and 99 does not.
  bool Matches(double v) const {
    if (CondOp == QLatin1String("<")) return v < CondValue;
    if (CondOp == QLatin1String("<=")) return v <= CondValue;
    if (CondOp == QLatin1String(">")) return v > CondValue;
    if (CondOp == QLatin1String(">=")) return v >= CondValue;
    if (CondOp == QLatin1String("=")) return v == CondValue;
    if (CondOp == QLatin1String("<>")) return v != CondValue;
    return true;
  }
};

QStringList SplitSections(const QString& code) { return text::SplitFormatSections(code); }

// Copies the section into Code while pulling out colour and condition brackets; quoted text and
// escaped characters are copied whole, so a bracket or quote inside them is not read as markup.
TSection ReadSection(const QString& raw) {
  TSection s;
  QString code;
  for (int i = 0; i < raw.size(); ++i) {
    if (raw[i] == QLatin1Char('"')) {
      int j = raw.indexOf(QLatin1Char('"'), i + 1);
      // An unclosed quote takes the rest of the section as literal text.
      if (j < 0) j = int(raw.size()) - 1;
      code += raw.mid(i, j - i + 1);
      i = j;
      continue;
    }
    if (raw[i] == QLatin1Char('[')) {
      const int j = raw.indexOf(QLatin1Char(']'), i);
      // When no ']' follows, j is -1 and the '[' falls through to be copied as an ordinary
      // character.
      if (j > i) {
        const QString inner = raw.mid(i + 1, j - i - 1);
        const QString lower = inner.toLower();
        if (!inner.isEmpty() && (inner[0] == QLatin1Char('<') || inner[0] == QLatin1Char('>') || inner[0] == QLatin1Char('='))) {
          // The operator is the first character plus any following '=' or '>', so "[<>5]" gives
          // "<>" and 5; text that does not parse as a number gives 0.
          int k = 1;
          while (k < inner.size() && (inner[k] == QLatin1Char('=') || inner[k] == QLatin1Char('>'))) ++k;
          s.CondOp = inner.left(k);
          s.CondValue = inner.mid(k).toDouble();
        } else if (lower == QLatin1String("h") || lower == QLatin1String("hh") || lower == QLatin1String("m") ||
                   lower == QLatin1String("mm") || lower == QLatin1String("s") || lower == QLatin1String("ss")) {
          code += raw.mid(i, j - i + 1); // elapsed time, kept for the date formatter
        } else if (!inner.startsWith(QLatin1Char('$'))) {
          s.Color = inner;
        }
        i = j;
        continue;
      }
    }
    // The backslash and its character are copied as a pair so the date and number readers still
    // see the escape.
    if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
      code += raw.mid(i, 2);
      ++i;
      continue;
    }
    code += raw[i];
  }
  s.Code = code;
  return s;
}

// True at the first y, d, h, s or m outside quotes, or at an elapsed bracket; "0.00" is false,
// "dd/mm" is true, and "\"days\" 0" is false because the letters are quoted.
bool HasDateTokens(const QString& code) {
  bool quote = false;
  for (int i = 0; i < code.size(); ++i) {
    const QChar c = code[i].toLower();
    if (code[i] == QLatin1Char('"')) { quote = !quote; continue; }
    if (quote) continue;
    // The character after a backslash, '_' or '*' is literal or padding, so it is skipped and
    // never counts as a date letter.
    if (code[i] == QLatin1Char('\\') || code[i] == QLatin1Char('_') || code[i] == QLatin1Char('*')) { ++i; continue; }
    if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QLatin1Char('h') || c == QLatin1Char('s') ||
        c == QLatin1Char('m'))
      return true;
    if (c == QLatin1Char('[') && i + 1 < code.size() && QString(QLatin1String("hms")).contains(code[i + 1].toLower())) return true;
  }
  return false;
}

// --- numbers

struct TFormatToken {
  // Digit keeps its placeholder ('0', '#' or '?') in Ch, Exp keeps its sign in Ch, and Literal
  // keeps its text in Text.
  enum { Digit, Point, Comma, Percent, Exp, Literal, At } Kind;
  QChar Ch;
  QString Text;
};

// A quoted run becomes one Literal, '_' consumes the next character and yields a single space, '*'
// consumes the next character and yields nothing, and E or e is an exponent only when + or -
// follows.
std::vector<TFormatToken> Tokens(const QString& code) {
  std::vector<TFormatToken> t;
  for (int i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    switch (c.unicode()) {
    case '0': case '#': case '?': t.push_back({TFormatToken::Digit, c, {}}); break;
    case '.': t.push_back({TFormatToken::Point, c, {}}); break;
    case ',': t.push_back({TFormatToken::Comma, c, {}}); break;
    case '%': t.push_back({TFormatToken::Percent, c, {}}); break;
    case '@': t.push_back({TFormatToken::At, c, {}}); break;
    case '"': {
      int j = code.indexOf(QLatin1Char('"'), i + 1);
      // With no closing quote, the literal runs to the end and setting i to size ends the loop.
      if (j < 0) j = int(code.size());
      t.push_back({TFormatToken::Literal, {}, code.mid(i + 1, j - i - 1)});
      i = j;
      break;
    }
    case '\\':
      if (i + 1 < code.size()) t.push_back({TFormatToken::Literal, {}, QString(code[++i])});
      break;
    case '_':
      ++i;
      t.push_back({TFormatToken::Literal, {}, QStringLiteral(" ")});
      break;
    case '*': ++i; break;
    case 'E': case 'e':
      if (i + 1 < code.size() && (code[i + 1] == QLatin1Char('+') || code[i + 1] == QLatin1Char('-'))) {
        t.push_back({TFormatToken::Exp, code[i + 1], {}});
        ++i;
        break;
      }
      t.push_back({TFormatToken::Literal, {}, QString(c)});
      break;
    default: t.push_back({TFormatToken::Literal, {}, QString(c)}); break;
    }
  }
  return t;
}

// Three passes: count placeholders, classify commas, then render token by token. The digits come
// from the magnitude, and a '-' is prepended only when withSign is set and the rounded text is not
// all zeros.
QString FormatNumber(double v, const QString& code, const text::TFormatSettings& fs, bool withSign) {
  std::vector<TFormatToken> toks = Tokens(code);
  // Commas right after the last integer digit scale by 1000; between digits they group.
  int intDigits = 0, decDigits = 0, expDigits = 0, percents = 0, scale = 0;
  bool grouping = false, seenPoint = false, seenExp = false, anyDigit = false;
  int lastIntDigit = -1, pointIndex = -1;
  for (int i = 0; i < int(toks.size()); ++i) {
    const TFormatToken& t = toks[i];
    if (t.Kind == TFormatToken::Digit) {
      anyDigit = true;
      if (seenExp) ++expDigits;
      else if (seenPoint) ++decDigits;
      else { ++intDigits; lastIntDigit = i; }
    } else if (t.Kind == TFormatToken::Point && !seenPoint && !seenExp) {
      seenPoint = true;
      pointIndex = i;
    } else if (t.Kind == TFormatToken::Percent) {
      ++percents;
    } else if (t.Kind == TFormatToken::Exp) {
      seenExp = true;
    }
  }
  // Example "#,##0,": the first comma has digits on both sides before any point, so it turns
  // grouping on. The last comma has a digit before it and none after, so it divides by 1000. As a
  // result, 1234567 shows "1,235".
  for (int i = 0; i < int(toks.size()); ++i) {
    if (toks[i].Kind != TFormatToken::Comma) continue;
    bool digitBefore = false, digitAfter = false;
    for (int j = i - 1; j >= 0 && !digitBefore; --j)
      if (toks[j].Kind == TFormatToken::Digit) digitBefore = true; else if (toks[j].Kind == TFormatToken::Point) break;
    for (int j = i + 1; j < int(toks.size()); ++j) {
      if (toks[j].Kind == TFormatToken::Digit) { digitAfter = true; break; }
      if (toks[j].Kind != TFormatToken::Comma) break;
    }
    if (digitBefore && digitAfter && (pointIndex < 0 || i < pointIndex)) grouping = true;
    else if (digitBefore && !digitAfter && i > lastIntDigit && (pointIndex < 0 || i < pointIndex || lastIntDigit < 0)) ++scale;
    else if (digitBefore && !digitAfter && pointIndex >= 0 && i > pointIndex) ++scale;
  }
  // With no digit placeholder the value itself is dropped, and only literals, '%' and possibly a
  // '-' are shown.
  if (!anyDigit) {
    // Only literals: the number is not shown.
    QString out;
    for (const TFormatToken& t : toks)
      if (t.Kind == TFormatToken::Literal) out += t.Text;
      else if (t.Kind == TFormatToken::Percent) out += QLatin1Char('%');
    return (withSign && v < 0 ? QStringLiteral("-") : QString()) + out;
  }
  // For example, "0.0%" with 0.125 gives x = 12.5, and each scaling comma divides by a further
  // 1000.
  double x = std::fabs(v) * std::pow(100.0, percents) / std::pow(1000.0, scale);
  // So many "%" that the number grows beyond any double: no digits to show.
  if (!std::isfinite(x)) return QStringLiteral("#NUM!");
  int exponent = 0;
  // Mantissa keeps intDigits integer digits: "0.00E+00" with 12345 gives exponent 4 and x 1.2345,
  // which renders as "1.23E+04".
  if (seenExp && x != 0) {
    const int mantDigits = std::max(1, intDigits);
    exponent = int(std::floor(std::log10(x))) - (mantDigits - 1);
    x /= std::pow(10.0, exponent);
    // Rounding may carry into a new digit: 9.996 would print as 10.00, so it is shifted again to
    // 0.9996 with exponent 1 and shows "1.00E+01".
    if (std::round(x * std::pow(10.0, decDigits)) >= std::pow(10.0, mantDigits + decDigits)) {
      x /= 10;
      ++exponent;
    }
  }
  QString fixed = QString::number(x, 'f', decDigits);
  QString intPart = fixed, frac;
  if (int p = int(fixed.indexOf(QLatin1Char('.'))); p >= 0) {
    intPart = fixed.left(p);
    frac = fixed.mid(p + 1);
  }
  // The sign is kept only when the rounded text has a nonzero digit, so -0.004 under "0.00" shows
  // "0.00".
  const bool negative = withSign && v < 0 && (fixed.count(QLatin1Char('0')) + (fixed.contains(QLatin1Char('.')) ? 1 : 0) != fixed.size());
  // A zero integer part is cleared so that "#.00" shows ".50" for 0.5, while a '0' placeholder
  // writes the zero back.
  if (intPart == QLatin1String("0")) intPart.clear();
  // Fraction placeholders: trailing "#" drop zeros, "?" show blanks.
  std::vector<QChar> decPh;
  std::vector<QChar> intPh;
  {
    // Placeholders before the first point go to intPh and those after it go to decPh; exponent
    // digits go to neither, so decPh has as many entries as frac has digits.
    bool sp = false, se = false;
    for (const TFormatToken& t : toks) {
      if (t.Kind == TFormatToken::Point && !se) sp = true;
      else if (t.Kind == TFormatToken::Exp) se = true;
      else if (t.Kind == TFormatToken::Digit && !se) (sp ? decPh : intPh).push_back(t.Ch);
    }
  }
  // Trailing zeros are trimmed from the right until a '0' placeholder or a nonzero digit: "0.0#"
  // with 1.5 gives frac "50", then "5". A '?' leaves a space, and a '#' leaves a null character
  // that is removed below.
  for (int k = int(frac.size()) - 1; k >= 0; --k) {
    if (decPh[k] == QLatin1Char('0') || frac[k] != QLatin1Char('0')) break;
    frac[k] = decPh[k] == QLatin1Char('?') ? QLatin1Char(' ') : QChar();
  }
  frac.remove(QChar());

  QString out;
  if (negative) out += QLatin1Char('-');
  int intIndex = 0, fracIndex = 0, expIndex = 0;
  bool inFrac = false, inExp = false;
  const int nInt = int(intPh.size());
  const QString expText = QString::number(std::abs(exponent));
  for (const TFormatToken& t : toks) {
    switch (t.Kind) {
    case TFormatToken::Digit:
      if (inExp) {
        // All exponent digits at the first exponent placeholder, padded.
        if (expIndex++ == 0) out += expText.rightJustified(expDigits, QLatin1Char('0'));
      } else if (inFrac) {
        // Fraction placeholders beyond the trimmed digits emit nothing.
        if (fracIndex < frac.size()) out += frac[fracIndex];
        ++fracIndex;
      } else {
        // Integer placeholders take digits from the right. The first one also emits the leading
        // digits the code has no place for, so "0" with 1234 writes "123" and then "4".
        const int fromRight = nInt - 1 - intIndex; // placeholder position from the right
        auto put = [&](int p) {
          out += intPart[intPart.size() - 1 - p];
          // The separator follows the digit at position p when p is a nonzero multiple of 3: for
          // "1235", put(3) emits '1' and then the separator.
          if (grouping && p > 0 && p % 3 == 0) out += fs.ThousandSeparator;
        };
        if (intIndex == 0)
          for (int p = int(intPart.size()) - 1; p > fromRight; --p) put(p);
        if (fromRight < intPart.size()) put(fromRight);
        else if (t.Ch == QLatin1Char('0')) out += QLatin1Char('0');
        else if (t.Ch == QLatin1Char('?')) out += QLatin1Char(' ');
        ++intIndex;
      }
      break;
    case TFormatToken::Point:
      // Only the first point uses the locale's decimal separator.
      if (!inFrac && !inExp) {
        inFrac = true;
        out += fs.DecimalSeparator;
      } else {
        out += QLatin1Char('.');
      }
      break;
    // Commas emit nothing here; grouping is done in put and scaling is already in x.
    case TFormatToken::Comma: break;
    case TFormatToken::Percent: out += QLatin1Char('%'); break;
    case TFormatToken::Exp:
      inExp = true;
      out += QLatin1Char('E');
      // A negative exponent always shows '-', while '+' appears only when the code wrote E+; the
      // digits come from the absolute value.
      if (exponent < 0) out += QLatin1Char('-');
      else if (t.Ch == QLatin1Char('+')) out += QLatin1Char('+');
      break;
    case TFormatToken::Literal: out += t.Text; break;
    case TFormatToken::At: break;
    }
  }
  return out;
}

// --- dates

QString FormatDate(double serial, const QString& code, const text::TFormatSettings& fs) {
  const QLocale loc(fs.Language);
  double days = std::floor(serial);
  double secsF = (serial - days) * 86400.0;
  // Fractions of seconds shown?
  int subDigits = 0;
  {
    // The zeros after the first "s." set the precision: "ss.00" gives 2.
    int p = int(code.indexOf(QLatin1String("s.0"), 0, Qt::CaseInsensitive));
    if (p >= 0) for (int k = p + 2; k < code.size() && code[k] == QLatin1Char('0'); ++k) ++subDigits;
  }
  subDigits = std::min(subDigits, 3);
  const double unit = std::pow(10.0, subDigits);
  double totalSub = std::round(secsF * unit);
  // Rounding that reaches a full day moves into the date: 0.999999 with no fractional digits
  // rounds to 86400 seconds and becomes the next day at 00:00:00.
  if (totalSub >= 86400.0 * unit) { days += 1; totalSub -= 86400.0 * unit; }
  const long long whole = (long long)(totalSub / unit);
  const int sub = int(totalSub - double(whole) * unit);
  const int hour = int(whole / 3600), minute = int(whole / 60 % 60), second = int(whole % 60);
  const QDate date = text::SerialToDate(days);
  // An AM/PM or A/P anywhere in the code switches every hour field to the 12-hour clock.
  bool ampm = code.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) || code.contains(QLatin1String("A/P"), Qt::CaseInsensitive);

  QString out;
  bool lastWasHour = false;
  // Tells whether an 'm' means minutes by looking ahead for an 's' before any other letter or a
  // '0'.
  auto nextIsSeconds = [&](int from) {
    for (int k = from; k < code.size(); ++k) {
      const QChar c = code[k].toLower();
      if (c == QLatin1Char('s')) return true;
      if (c.isLetter() || c == QLatin1Char('0')) return false;
    }
    return false;
  };
  for (int i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    const QChar lc = c.toLower();
    auto run = [&](QChar ch) {
      int n = 0;
      while (i + n < code.size() && code[i + n].toLower() == ch) ++n;
      return n;
    };
    if (c == QLatin1Char('"')) {
      int j = code.indexOf(QLatin1Char('"'), i + 1);
      if (j < 0) j = int(code.size());
      out += code.mid(i + 1, j - i - 1);
      i = j;
      continue;
    }
    if (c == QLatin1Char('\\') && i + 1 < code.size()) { out += code[++i]; continue; }
    if (c == QLatin1Char('_')) { ++i; out += QLatin1Char(' '); continue; }
    if (c == QLatin1Char('*')) { ++i; continue; }
    // Elapsed fields count from the whole serial rather than the time of day, and the result is
    // padded to the bracket's length: 1.5 under "[h]" gives 36. Hours and minutes are floored,
    // with a small allowance for float error, and seconds are rounded.
    if (c == QLatin1Char('[')) {
      const int j = code.indexOf(QLatin1Char(']'), i);
      if (j < 0) { // no closing bracket: shown as it stands
        out += c;
        continue;
      }
      const QString inner = code.mid(i + 1, j - i - 1).toLower();
      const double total = serial * 24.0;
      long long v = 0;
      if (inner.startsWith(QLatin1Char('h'))) { v = (long long)std::floor(total + 1e-9); lastWasHour = true; }
      else if (inner.startsWith(QLatin1Char('m'))) v = (long long)std::floor(serial * 1440.0 + 1e-9);
      else v = (long long)std::floor(serial * 86400.0 + 0.5);
      out += QString::number(v).rightJustified(int(inner.size()), QLatin1Char('0'));
      i = j;
      continue;
    }
    if (lc == QLatin1Char('y')) {
      int n = run(QLatin1Char('y'));
      // One or two y letters give the two-digit year; three or more give the full year.
      out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0')) : QString::number(date.year());
      i += n - 1;
      lastWasHour = false;
      continue;
    }
    if (lc == QLatin1Char('d')) {
      int n = run(QLatin1Char('d'));
      // d and dd give the day number; ddd gives the short weekday name and longer runs give the
      // long name.
      if (n == 1) out += QString::number(date.day());
      else if (n == 2) out += QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
      else if (n == 3) out += loc.dayName(date.dayOfWeek(), QLocale::ShortFormat);
      else out += loc.dayName(date.dayOfWeek(), QLocale::LongFormat);
      i += n - 1;
      lastWasHour = false;
      continue;
    }
    if (lc == QLatin1Char('h')) {
      int n = run(QLatin1Char('h'));
      int h = hour;
      // On the 12-hour clock, hours 0 and 12 both show 12.
      if (ampm) { h = hour % 12; if (h == 0) h = 12; }
      out += n >= 2 ? QString::number(h).rightJustified(2, QLatin1Char('0')) : QString::number(h);
      i += n - 1;
      lastWasHour = true;
      continue;
    }
    if (lc == QLatin1Char('m')) {
      int n = run(QLatin1Char('m'));
      // "h:mm" and "mm:ss" read as minutes, while "mm/dd" reads as the month. Month runs of 3 and
      // 4 give the short and long names, and longer runs give the first letter of the long name.
      const bool minutes = n <= 2 && (lastWasHour || nextIsSeconds(i + n));
      if (minutes) out += n == 2 ? QString::number(minute).rightJustified(2, QLatin1Char('0')) : QString::number(minute);
      else if (n == 1) out += QString::number(date.month());
      else if (n == 2) out += QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
      else if (n == 3) out += loc.monthName(date.month(), QLocale::ShortFormat);
      else if (n == 4) out += loc.monthName(date.month(), QLocale::LongFormat);
      else out += loc.monthName(date.month(), QLocale::LongFormat).left(1);
      i += n - 1;
      lastWasHour = false;
      continue;
    }
    if (lc == QLatin1Char('s')) {
      int n = run(QLatin1Char('s'));
      out += n >= 2 ? QString::number(second).rightJustified(2, QLatin1Char('0')) : QString::number(second);
      i += n - 1;
      // Fractional seconds are added only when a '.' directly follows the seconds; the point and
      // the subDigits zeros are then skipped.
      if (subDigits && i + 1 < code.size() && code[i + 1] == QLatin1Char('.')) {
        out += fs.DecimalSeparator + QString::number(sub).rightJustified(subDigits, QLatin1Char('0'));
        i += 1 + subDigits;
      }
      lastWasHour = false;
      continue;
    }
    // The marker is written in capitals whatever case the code used.
    if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
      i += 4;
      continue;
    }
    if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
      out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
      i += 2;
      continue;
    }
    // '/' and ':' become the locale's date and time separators; any other character is copied as
    // it stands.
    if (c == QLatin1Char('/')) out += fs.DateSeparator;
    else if (c == QLatin1Char(':')) out += fs.TimeSeparator;
    else out += c;
  }
  return out;
}

// Only '@', replaced by the text, and literals are kept; digit and point tokens are dropped.
QString TextSection(const QString& code, const QString& text) {
  QString out;
  for (const TFormatToken& t : Tokens(code)) {
    if (t.Kind == TFormatToken::At) out += text;
    else if (t.Kind == TFormatToken::Literal) out += t.Text;
  }
  return out;
}

} // namespace

// Magnitudes of 1e11 and above or below 1e-9 use scientific form with at most five decimals and a
// two-digit exponent, so 1.5e12 gives "1.5E+12". Other values get 10 digits in total minus the
// integer digits as decimals, with trailing zeros trimmed, so 123.456789012 gives "123.456789".
QString FormatGeneral(double value, const text::TFormatSettings& fs) {
  if (value == 0) return QStringLiteral("0");
  const double a = std::fabs(value);
  QString s;
  if (a >= 1e11 || a < 1e-9) {
    s = QString::number(value, 'E', 5);
    // 1.23450E+11 -> 1.2345E+11
    int e = int(s.indexOf(QLatin1Char('E')));
    QString mant = s.left(e), exp = s.mid(e + 1);
    while (mant.endsWith(QLatin1Char('0'))) mant.chop(1);
    if (mant.endsWith(QLatin1Char('.'))) mant.chop(1);
    const int ev = exp.toInt();
    s = mant + QLatin1Char('E') + (ev < 0 ? QLatin1Char('-') : QLatin1Char('+')) + QString::number(std::abs(ev)).rightJustified(2, QLatin1Char('0'));
  } else {
    const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
    s = QString::number(value, 'f', std::max(0, 10 - intDigits));
    if (s.contains(QLatin1Char('.'))) {
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A small negative value that rounds to zero prints as "0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
  }
  // The separator is replaced last because the trimming above looks for '.'.
  s.replace(QLatin1Char('.'), fs.DecimalSeparator);
  return s;
}

// True when any section, once its colour and condition are removed, holds a date or time token.
bool IsDateFormat(const QString& code) {
  for (const QString& sec : SplitSections(code))
    if (HasDateTokens(ReadSection(sec).Code)) return true;
  return false;
}

bool IsPercentFormat(const QString& code) {
  for (const TFormatToken& t : Tokens(ReadSection(SplitSections(code).front()).Code))
    if (t.Kind == TFormatToken::Percent) return true;
  return false;
}

namespace {

// A format code read into its sections once: the cells of a book share a few codes.
struct TReadCode {
  bool General = false;
  std::vector<TSection> Sections;
};

// Per-thread cache keyed by the raw code, so no locking is needed. At 256 entries it is emptied
// completely rather than evicting one entry.
const TReadCode& ReadCode(const QString& code) {
  thread_local QHash<QString, TReadCode> read;
  if (auto it = read.constFind(code); it != read.cend()) return *it;
  if (read.size() >= 256) read.clear();
  TReadCode r;
  const QString trimmed = code.trimmed();
  // Empty, "General" or "Standard" in any case leaves Sections empty; FormatValueEx tests General
  // before reading any section.
  r.General = trimmed.isEmpty() || trimmed.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
              trimmed.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0;
  if (!r.General)
    for (const QString& s : SplitSections(code)) {
      TSection& sec = r.Sections.emplace_back(ReadSection(s));
      // A single section can be General, as in "General;-General", and is then formatted by
      // FormatGeneral.
      sec.General = sec.Code.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
      sec.Date = HasDateTokens(sec.Code);
    }
  return *read.insert(code, std::move(r));
}

} // namespace

TFormattedValue FormatValueEx(const TValue& value, const QString& code, const text::TFormatSettings& fs) {
  TFormattedValue r;
  switch (value.Kind()) {
  // Empty values give empty text, and booleans and errors show fixed text whatever the code.
  case TValueKind::Empty: return r;
  case TValueKind::Boolean: r.Text = value.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); return r;
  case TValueKind::Error: r.Text = ErrorText(value.AsError()); return r;
  default: break;
  }
  const TReadCode& read = ReadCode(code);
  const bool general = read.General;
  const std::vector<TSection>& secs = read.Sections;
  if (value.IsText()) {
    r.Text = value.AsText();
    // Text uses the fourth section when there is one, or a single section containing '@';
    // otherwise it is shown as is and without colour.
    if (secs.size() >= 4) {
      r.Text = TextSection(secs[3].Code, value.AsText());
      r.Color = secs[3].Color;
    } else if (secs.size() == 1 && secs[0].Code.contains(QLatin1Char('@'))) {
      r.Text = TextSection(secs[0].Code, value.AsText());
      r.Color = secs[0].Color;
    }
    return r;
  }
  const double v = value.AsNumber();
  if (general) {
    r.Text = FormatGeneral(v, fs);
    return r;
  }
  // Choose the section: by conditions when given, else positive;negative;zero.
  const TSection* sec = &secs[0];
  bool withSign = true;
  const bool conditional = secs[0].HasCondition() || (secs.size() > 1 && secs[1].HasCondition());
  // With "[Red][<0]0;0", -3 matches the first section and keeps its sign, while 5 falls through to
  // the unconditioned second section.
  if (conditional) {
    if (secs[0].Matches(v)) sec = &secs[0];
    else if (secs.size() > 1 && (secs[1].HasCondition() ? secs[1].Matches(v) : true)) sec = &secs[1];
    else if (secs.size() > 2) sec = &secs[2];
    // A later section without a condition stands for the negatives: it shows no sign.
    withSign = !(sec != &secs[0] && !sec->HasCondition() && v < 0);
  } else if (v < 0 && secs.size() >= 2 && !secs[1].Code.isEmpty()) {
    sec = &secs[1];
    withSign = false;
  } else if (v == 0 && secs.size() >= 3) {
    sec = &secs[2];
  } else if (v < 0 && secs.size() >= 2) {
    sec = &secs[1];
    withSign = false;
  }
  r.Color = sec->Color;
  if (sec->General) {
    r.Text = FormatGeneral(withSign ? v : std::fabs(v), fs);
  } else if (sec->Date) {
    // Serials outside the accepted range, including NaN, show a row of eleven '#'.
    if (!(v >= 0 && v <= 2958465.99999)) r.Text = QString(11, QLatin1Char('#'));
    else r.Text = FormatDate(v, sec->Code, fs);
  } else {
    r.Text = FormatNumber(v, sec->Code, fs, withSign);
  }
  return r;
}

// Uses the default format settings and returns only the text, dropping the colour.
QString FormatValue(const TValue& value, const QString& code) {
  return FormatValueEx(value, code, text::FormatSettings()).Text;
}

} // namespace zelvane::sheet
