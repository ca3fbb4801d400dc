#include "platform/text/FormatSettings.h"

#include <QStringList>

namespace zelvane::text {

namespace {
TFormatSettings& Current() {
  static TFormatSettings settings = FrenchFormatSettings();
  return settings;
}
} // namespace

TFormatSettings FrenchFormatSettings() { return TFormatSettings{}; }

TFormatSettings EnglishFormatSettings() {
  TFormatSettings s;
  s.DecimalSeparator = QLatin1Char('.');
  s.ThousandSeparator = QLatin1Char(',');
  s.ListSeparator = QLatin1Char(',');
  s.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
  s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
  s.CurrencyString = QStringLiteral("$");
  s.CurrencyFormat = 0;
  s.NegCurrFormat = 0;
  s.Language = QStringLiteral("en");
  return s;
}

TFormatSettings GermanFormatSettings() {
  TFormatSettings s;
  s.ThousandSeparator = QLatin1Char('.');
  s.DateSeparator = QLatin1Char('.');
  s.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  s.LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
  s.Language = QStringLiteral("de");
  return s;
}

const TFormatSettings& FormatSettings() { return Current(); }

void SetFormatSettings(const TFormatSettings& settings) { Current() = settings; }

QString FourDigitYearFormat(const QString& shortDateFormat, QChar dateSeparator) {
  const QStringList parts = shortDateFormat.split(dateSeparator);
  bool twoDigit = false;
  for (const QString& p : parts)
    if (p.trimmed().toUpper() == QLatin1String("YY")) twoDigit = true;
  if (!twoDigit) return shortDateFormat;
  QString out;
  for (int i = 0; i < shortDateFormat.size();) {
    if (i + 1 < shortDateFormat.size() && shortDateFormat.mid(i, 2).compare(QLatin1String("yy"), Qt::CaseInsensitive) == 0) {
      out += QStringLiteral("yyyy");
      i += 2;
    } else {
      out += shortDateFormat[i++];
    }
  }
  return out;
}

void ForceFourDigitYears() {
  Current().ShortDateFormat = FourDigitYearFormat(Current().ShortDateFormat, Current().DateSeparator);
}

TFormatSettingsScope::TFormatSettingsScope(const TFormatSettings& settings) : FSaved(FormatSettings()) {
  SetFormatSettings(settings);
}

TFormatSettingsScope::~TFormatSettingsScope() { SetFormatSettings(FSaved); }

} // namespace zelvane::text
