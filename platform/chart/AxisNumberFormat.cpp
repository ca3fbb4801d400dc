#include "platform/chart/AxisNumberFormat.h"

#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace zelvane::chart {

namespace {

enum class TTokenKind { Digit, Point, Literal, Comma };

struct TToken {
  TTokenKind Kind;
  QChar Placeholder; // '0', '#' or '?' for digits
  QString Text;      // literal text
};

struct TSection {
  QColor Color;
  std::vector<TToken> Tokens;
};

QColor NamedColor(const QString& name) {
  static const struct { const char* Name; QColor Color; } colors[] = {
      {"black", QColor(0, 0, 0)},     {"red", QColor(255, 0, 0)},      {"green", QColor(0, 128, 0)},
      {"blue", QColor(0, 0, 255)},    {"yellow", QColor(255, 255, 0)}, {"magenta", QColor(255, 0, 255)},
      {"cyan", QColor(0, 255, 255)},  {"white", QColor(255, 255, 255)},
  };
  for (const auto& c : colors)
    if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) return c.Color;
  return {};
}

TSection ParseSection(const QString& s) {
  TSection sec;
  auto literal = [&sec](const QString& text) {
    if (!sec.Tokens.empty() && sec.Tokens.back().Kind == TTokenKind::Literal) sec.Tokens.back().Text += text;
    else sec.Tokens.push_back({TTokenKind::Literal, QChar(), text});
  };
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'[') {
      const int end = s.indexOf(u']', i + 1);
      const QString tag = end < 0 ? s.mid(i + 1) : s.mid(i + 1, end - i - 1);
      const QColor color = NamedColor(tag);
      if (color.isValid()) sec.Color = color; // other tags (conditions, locales) are ignored
      i = end < 0 ? s.size() : end;
    } else if (c == u'"') {
      const int end = s.indexOf(u'"', i + 1);
      literal(end < 0 ? s.mid(i + 1) : s.mid(i + 1, end - i - 1));
      i = end < 0 ? s.size() : end;
    } else if (c == u'\\' && i + 1 < s.size()) {
      literal(QString(s[++i]));
    } else if (c == u'_' && i + 1 < s.size()) {
      ++i;
      literal(QStringLiteral(" "));
    } else if (c == u'0' || c == u'#' || c == u'?') {
      sec.Tokens.push_back({TTokenKind::Digit, c, {}});
    } else if (c == u'.') {
      sec.Tokens.push_back({TTokenKind::Point, QChar(), {}});
    } else if (c == u',') {
      sec.Tokens.push_back({TTokenKind::Comma, QChar(), {}});
    } else {
      literal(QString(c));
    }
  }
  return sec;
}

int FractionPlaces(const TSection& sec) {
  int places = 0;
  bool after = false;
  for (const TToken& t : sec.Tokens) {
    if (t.Kind == TTokenKind::Point) after = true;
    else if (after && t.Kind == TTokenKind::Digit) ++places;
  }
  return places;
}

QString FormatSection(const TSection& sec, double value) {
  const auto& fs = zelvane::text::FormatSettings();
  int first = -1, last = -1, point = -1;
  for (int i = 0; i < int(sec.Tokens.size()); ++i) {
    const TToken& t = sec.Tokens[i];
    if (t.Kind == TTokenKind::Digit || t.Kind == TTokenKind::Point) {
      if (first < 0) first = i;
      last = i;
    }
    if (t.Kind == TTokenKind::Point && point < 0) point = i;
  }
  QString prefix, suffix;
  for (int i = 0; i < int(sec.Tokens.size()); ++i) {
    const TToken& t = sec.Tokens[i];
    if (t.Kind != TTokenKind::Literal) continue;
    if (first < 0 || i < first) prefix += t.Text;
    else if (i > last) suffix += t.Text;
  }
  if (first < 0) return prefix + suffix;

  const int intEnd = point >= 0 ? point : last + 1;
  // Integer part tokens; a comma between integer placeholders groups thousands, trailing ones scale.
  std::vector<TToken> intTokens;
  bool thousands = false;
  int scaleCommas = 0;
  for (int i = first; i < intEnd; ++i) {
    const TToken& t = sec.Tokens[i];
    if (t.Kind == TTokenKind::Comma) {
      bool digitAfter = false;
      for (int j = i + 1; j < intEnd; ++j)
        if (sec.Tokens[j].Kind == TTokenKind::Digit) digitAfter = true;
      if (digitAfter) thousands = true;
      else ++scaleCommas;
      continue;
    }
    intTokens.push_back(t);
  }
  int minFrac = 0, maxFrac = 0;
  std::vector<QChar> fracPlaceholders;
  if (point >= 0)
    for (int i = point + 1; i <= last; ++i)
      if (sec.Tokens[i].Kind == TTokenKind::Digit) {
        fracPlaceholders.push_back(sec.Tokens[i].Placeholder);
        ++maxFrac;
        if (sec.Tokens[i].Placeholder != u'#') minFrac = maxFrac;
      }

  double v = value / std::pow(1000.0, scaleCommas);
  const QString fixed = QString::number(v, 'f', maxFrac);
  const int dot = fixed.indexOf(u'.');
  QString digits = dot >= 0 ? fixed.left(dot) : fixed;
  QString frac = dot >= 0 ? fixed.mid(dot + 1) : QString();
  if (digits == QLatin1String("0")) digits.clear();
  while (frac.size() > minFrac && frac.endsWith(u'0')) frac.chop(1);

  // Right to left over the integer placeholders; literals show only with digits on their left.
  QString intText;
  int remaining = digits.size();
  int leftmostDigit = -1;
  for (int i = 0; i < int(intTokens.size()); ++i)
    if (intTokens[i].Kind == TTokenKind::Digit) {
      leftmostDigit = i;
      break;
    }
  auto zeroOnLeft = [&](int index) {
    for (int j = index - 1; j >= 0; --j)
      if (intTokens[j].Kind == TTokenKind::Digit && intTokens[j].Placeholder != u'#') return true;
    return false;
  };
  for (int i = int(intTokens.size()) - 1; i >= 0; --i) {
    const TToken& t = intTokens[i];
    if (t.Kind == TTokenKind::Digit) {
      if (i == leftmostDigit && remaining > 0) {
        intText.prepend(digits.left(remaining));
        remaining = 0;
      } else if (remaining > 0) {
        intText.prepend(digits[--remaining]);
      } else if (t.Placeholder == u'0') {
        intText.prepend(u'0');
      } else if (t.Placeholder == u'?') {
        intText.prepend(u' ');
      }
    } else if (t.Kind == TTokenKind::Literal) {
      if (remaining > 0 || zeroOnLeft(i)) intText.prepend(t.Text);
    }
  }
  if (thousands) {
    QString grouped;
    const int n = intText.size();
    for (int i = 0; i < n; ++i) {
      grouped += intText[i];
      const int left = n - 1 - i;
      if (left > 0 && left % 3 == 0 && intText[i].isDigit()) grouped += fs.ThousandSeparator;
    }
    intText = grouped;
  }
  QString fracText;
  for (int i = 0; i < int(fracPlaceholders.size()); ++i) {
    if (i < frac.size()) fracText += frac[i];
    else if (fracPlaceholders[i] == u'?') fracText += u' ';
  }
  QString body = intText;
  if (!fracText.isEmpty()) body += fs.DecimalSeparator + fracText;
  else if (point >= 0 && minFrac == 0 && maxFrac == 0) body += fs.DecimalSeparator;
  return prefix + body + suffix;
}

} // namespace

TFormattedNumber FormatAxisNumber(const QString& format, double value) {
  if (std::isnan(value) || std::isinf(value)) return {zelvane::text::FloatToStr(value), {}};
  if (format.isEmpty()) return {zelvane::text::FloatToStr(value), {}};
  const QStringList parts = text::SplitFormatSections(format);
  const TSection positive = ParseSection(parts[0]);
  const double rounded = std::round(std::abs(value) * std::pow(10.0, FractionPlaces(positive)));
  if (rounded == 0 && parts.size() >= 3) {
    const TSection zero = ParseSection(parts[2]);
    return {FormatSection(zero, 0), zero.Color};
  }
  if (value < 0 && parts.size() >= 2) {
    const TSection negative = ParseSection(parts[1]);
    return {FormatSection(negative, -value), negative.Color};
  }
  QString text = FormatSection(positive, std::abs(value));
  if (value < 0 && rounded != 0) text.prepend(u'-');
  return {text, positive.Color};
}

} // namespace zelvane::chart
