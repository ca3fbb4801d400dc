#include "expert/engine/knowledge/LenientNumber.h"

#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

#include <charconv>
#include <string>

namespace zelvane::expert {

namespace {

bool Convert(const QString& text, Extended& value, QString* failure) {
  const QChar dec = text::FormatSettings().DecimalSeparator;
  const QChar thou = text::FormatSettings().ThousandSeparator;
  int i = 0;
  bool negative = false;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'(' || text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') negative = !negative;
    ++i;
  }
  QString rest = text.mid(i);
  const int decPos = rest.indexOf(dec);
  const int thouPos = rest.indexOf(thou);
  const bool secondDec = decPos >= 0 && rest.indexOf(dec, decPos + 1) >= 0;
  const bool swap = (!rest.isEmpty() && rest[0] == thou) ||
                    (decPos > 0 && (secondDec || (thouPos >= 0 && decPos < thouPos)));
  if (swap)
    for (QChar& c : rest) {
      if (c == dec) c = thou;
      else if (c == thou) c = dec;
    }
  QString kept;
  for (QChar c : rest)
    if ((c >= u'0' && c <= u'9') || c == dec) kept += c;
  if (kept.isEmpty()) {
    value = 0;
    return true;
  }
  if (kept.startsWith(dec)) kept.prepend(QLatin1Char('0'));
  if (kept.endsWith(dec)) kept.append(QLatin1Char('0'));
  if (kept.count(dec) > 1) {
    if (failure) *failure = QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(text);
    return false;
  }
  kept.replace(dec, QLatin1Char('.'));
  // Read with "." whatever the C locale of the process says (a desktop locale may want ",").
  const std::string digits = kept.toStdString();
  long double v = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    if (failure) *failure = QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(text);
    return false;
  }
  value = negative ? -v : v;
  return true;
}

} // namespace

Extended StrToFloatLenient(const QString& text) {
  Extended v = 0;
  QString failure;
  if (!Convert(text, v, &failure)) throw text::EConvertError(failure);
  return v;
}

bool TryStrToFloatLenient(const QString& text, Extended& value) { return Convert(text, value, nullptr); }

QStringList SplitList(const QString& text, QChar separator) {
  return text.left(kMaxListLength).split(separator, Qt::SkipEmptyParts);
}

QStringList SplitNames(const QString& text) {
  QStringList names;
  for (const QString& name : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (const QString t = name.trimmed(); !t.isEmpty()) names << t;
  return names;
}

QString DotToDecimal(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('.'), text::FormatSettings().DecimalSeparator);
  return out;
}

std::vector<Extended> ReadPointOrCommaList(const QString& text) {
  std::vector<Extended> out;
  for (const QString& item : SplitList(text, QLatin1Char(' '))) out.push_back(StrToFloatLenient(DotToDecimal(item)));
  return out;
}

std::vector<Extended> ReadCommaOnlyList(const QString& text) {
  std::vector<Extended> out;
  for (const QString& item : SplitList(text, QLatin1Char(' '))) out.push_back(StrToFloatLenient(item));
  return out;
}

std::vector<Extended> ReadCommaSeparatedList(const QString& text) {
  std::vector<Extended> out;
  for (const QString& item : SplitList(text, QLatin1Char(','))) out.push_back(StrToFloatLenient(DotToDecimal(item.trimmed())));
  return out;
}

} // namespace zelvane::expert
