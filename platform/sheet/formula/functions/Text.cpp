// Text functions.
#include "platform/sheet/formula/functions/Functions.h"
#include "platform/sheet/formula/functions/Helpers.h"

#include "platform/sheet/core/Entry.h"
#include "platform/sheet/format/NumberFormat.h"
#include "platform/text/Encoding.h"
#include "platform/text/FormatSettings.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zelvane::sheet::fn {

namespace {

int Count(TCall& call, int i, int missing) {
  const double d = NumberOr(call, i, missing);
  if (d < 0) Raise(TErrorKind::Value);
  return d > 1e9 ? 1000000000 : int(d);
}

} // namespace

/// LEFT(text, [num_chars])
TEvalValue Left(TCall& call) {
  const QString s = Text(call, 0);
  return TValue::Text(s.left(Count(call, 1, 1)));
}

/// RIGHT(text, [num_chars])
TEvalValue Right(TCall& call) {
  const QString s = Text(call, 0);
  return TValue::Text(s.right(Count(call, 1, 1)));
}

/// MID(text, start_num, num_chars)
TEvalValue Mid(TCall& call) {
  const QString s = Text(call, 0);
  const double start = Number(call, 1);
  if (start < 1) Raise(TErrorKind::Value);
  const int n = Count(call, 2, 0);
  if (start > s.size()) return TValue::Text(QString());
  return TValue::Text(s.mid(int(start) - 1, n));
}

/// LEN(text)
TEvalValue Len(TCall& call) { return TEvalValue::Number(Text(call, 0).size()); }

/// UPPER(text)
TEvalValue Upper(TCall& call) { return TValue::Text(Text(call, 0).toUpper()); }

/// LOWER(text)
TEvalValue Lower(TCall& call) { return TValue::Text(Text(call, 0).toLower()); }

/// PROPER(text)
TEvalValue Proper(TCall& call) {
  QString s = Text(call, 0);
  bool start = true;
  for (auto& ch : s) {
    if (ch.isLetter()) {
      ch = start ? ch.toUpper() : ch.toLower();
      start = false;
    } else {
      start = !ch.isDigit();
    }
  }
  return TValue::Text(s);
}

/// TRIM(text)
TEvalValue Trim(TCall& call) {
  const QString s = Text(call, 0);
  QString out;
  bool space = false;
  for (QChar ch : s) {
    if (ch == QLatin1Char(' ')) {
      space = !out.isEmpty();
      continue;
    }
    if (space) out += QLatin1Char(' ');
    space = false;
    out += ch;
  }
  return TValue::Text(out);
}

/// CONCATENATE(text1, [text2], ...)
TEvalValue Concatenate(TCall& call) {
  QString s;
  for (int i = 0; i < call.Count(); ++i)
    if (!call.IsMissing(i)) s += Text(call, i);
  return TValue::Text(s);
}

/// FIND(find_text, within_text, [start_num])
TEvalValue Find(TCall& call) {
  const QString what = Text(call, 0), in = Text(call, 1);
  const double start = NumberOr(call, 2, 1);
  if (start < 1 || start > in.size() + 1) Raise(TErrorKind::Value);
  const int p = in.indexOf(what, int(start) - 1, Qt::CaseSensitive);
  if (p < 0) Raise(TErrorKind::Value);
  return TEvalValue::Number(p + 1);
}

/// SEARCH(find_text, within_text, [start_num])
TEvalValue Search(TCall& call) {
  const QString what = Text(call, 0), in = Text(call, 1);
  const double start = NumberOr(call, 2, 1);
  if (start < 1 || start > in.size() + 1) Raise(TErrorKind::Value);
  const bool wild = what.contains(QLatin1Char('*')) || what.contains(QLatin1Char('?')) || what.contains(QLatin1Char('~'));
  if (!wild) {
    const int q = in.indexOf(what, int(start) - 1, Qt::CaseInsensitive);
    if (q >= 0) return TEvalValue::Number(q + 1);
  } else {
    // The leftmost place where the pattern matches; the regular-expression engine bounds its work.
    QString rx;
    for (int i = 0; i < what.size(); ++i) {
      const QChar c = what[i];
      if (c == QLatin1Char('~') && i + 1 < what.size()) rx += QRegularExpression::escape(QString(what[++i]));
      else if (c == QLatin1Char('*')) rx += QLatin1String(".*?");
      else if (c == QLatin1Char('?')) rx += QLatin1Char('.');
      else rx += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(in, int(start) - 1);
    if (m.hasMatch()) return TEvalValue::Number(m.capturedStart() + 1);
  }
  Raise(TErrorKind::Value);
}

/// SUBSTITUTE(text, old_text, new_text, [instance_num])
TEvalValue Substitute(TCall& call) {
  QString s = Text(call, 0);
  const QString from = Text(call, 1), to = Text(call, 2);
  if (from.isEmpty()) return TValue::Text(s);
  if (call.IsMissing(3)) return TValue::Text(s.replace(from, to));
  const double nth = Number(call, 3);
  if (nth < 1) Raise(TErrorKind::Value);
  int p = -1;
  for (int k = 0; k < int(nth); ++k) {
    p = s.indexOf(from, p + 1);
    if (p < 0) return TValue::Text(s);
  }
  return TValue::Text(s.replace(p, from.size(), to));
}

/// REPLACE(old_text, start_num, num_chars, new_text)
TEvalValue Replace(TCall& call) {
  QString s = Text(call, 0);
  const double start = Number(call, 1);
  const int n = Count(call, 2, 0);
  const QString with = Text(call, 3);
  if (start < 1) Raise(TErrorKind::Value);
  const int p = std::min(int(std::min(start, 1e9)) - 1, int(s.size()));
  return TValue::Text(s.replace(p, n, with));
}

/// REPT(text, number_times)
TEvalValue Rept(TCall& call) {
  const QString s = Text(call, 0);
  const double n = Number(call, 1);
  if (n < 0 || double(s.size()) * n > 32767) Raise(TErrorKind::Value);
  return TValue::Text(s.repeated(int(n)));
}

/// TEXT(value, format_text)
TEvalValue TextFn(TCall& call) {
  TValue v = Scalar(call, 0);
  const QString code = Text(call, 1);
  if (v.IsText()) {
    double d;
    TErrorKind e;
    if (CoerceNumber(v, d, e)) v = TValue::Number(d);
  }
  return TValue::Text(FormatValue(v, code));
}

/// VALUE(text)
TEvalValue Value(TCall& call) {
  TValue v = Scalar(call, 0);
  if (v.IsNumber()) return v;
  if (v.IsEmpty()) return TEvalValue::Number(0);
  double d;
  if (!v.IsText() || !TextToNumber(v.AsText(), d)) Raise(TErrorKind::Value);
  return TEvalValue::Number(d);
}

namespace {

// FIXED and DOLLAR: the number rounded to Decimals (tens, hundreds … when negative) and the
// digits of its format code.
double RoundedTo(double x, int decimals) {
  if (decimals >= 0) return x;
  const double f = std::pow(10.0, -decimals);
  return std::round(x / f) * f;
}

QString DigitsCode(int decimals, bool grouping) {
  if (decimals > 127) Raise(TErrorKind::Value);
  QString code = grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
  if (decimals > 0) code += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
  return code;
}

// The regional currency code around Digits: "€" placed as the settings' positive and negative
// currency formats say.
QString CurrencyCode(const QString& digits) {
  const text::TFormatSettings& fs = text::FormatSettings();
  QString cur = fs.CurrencyString;
  cur.replace(QLatin1Char('"'), QString());
  const QString c = QLatin1Char('"') + cur + QLatin1Char('"');
  const QString d = digits;
  static const char* const positive[] = {"CD", "DC", "C D", "D C"};
  static const char* const negative[] = {"(CD)", "-CD", "C-D", "CD-", "(DC)", "-DC", "D-C", "DC-",
                                         "-D C", "-C D", "D C-", "C D-", "C -D", "D- C", "(C D)", "(D C)"};
  auto expand = [&](const char* pattern) {
    QString out;
    for (const char* p = pattern; *p; ++p) {
      if (*p == 'C') out += c;
      else if (*p == 'D') out += d;
      else out += QLatin1Char(*p);
    }
    return out;
  };
  const int pos = std::clamp(fs.CurrencyFormat, 0, 3);
  const int neg = std::clamp(fs.NegCurrFormat, 0, 15);
  return expand(positive[pos]) + QLatin1Char(';') + expand(negative[neg]);
}

} // namespace

/// FIXED(number, [decimals], [no_commas])
TEvalValue Fixed(TCall& call) {
  const double x = Number(call, 0);
  const int decimals = call.IsMissing(1) ? 2 : Integer(call, 1);
  const bool noCommas = BooleanOr(call, 2, false);
  const QString code = DigitsCode(decimals, !noCommas);
  return TValue::Text(FormatValue(TValue::Number(RoundedTo(x, decimals)), code));
}

/// DOLLAR(number, [decimals])
TEvalValue Dollar(TCall& call) {
  const double x = Number(call, 0);
  const int decimals = call.IsMissing(1) ? 2 : Integer(call, 1);
  const QString code = CurrencyCode(DigitsCode(decimals, true));
  return TValue::Text(FormatValue(TValue::Number(RoundedTo(x, decimals)), code));
}

/// EXACT(text1, text2)
TEvalValue Exact(TCall& call) { return TValue::Boolean(Text(call, 0) == Text(call, 1)); }

/// CHAR(number)
TEvalValue Char(TCall& call) {
  const double n = Number(call, 0);
  if (n < 1 || n >= 256) Raise(TErrorKind::Value);
  return TValue::Text(text::Windows1252ToUnicode(QByteArray(1, char(int(n)))));
}

/// CODE(text)
TEvalValue Code(TCall& call) {
  const QString s = Text(call, 0);
  if (s.isEmpty()) Raise(TErrorKind::Value);
  const QByteArray b = text::UnicodeToWindows1252(s.left(1));
  return TEvalValue::Number(static_cast<unsigned char>(b.isEmpty() ? '?' : b[0]));
}

} // namespace zelvane::sheet::fn
