#pragma once
// Process-wide regional format settings, read by every number and date conversion of the suite.
// French by default; programs force their own choices at start-up, tests set what they need.
#include <QChar>
#include <QString>

namespace zelvane::text {

struct TFormatSettings {
  QChar DecimalSeparator = QLatin1Char(',');
  QChar ThousandSeparator = QLatin1Char(' ');
  QChar ListSeparator = QLatin1Char(';');
  QChar DateSeparator = QLatin1Char('/');
  QChar TimeSeparator = QLatin1Char(':');
  // Date and time formats use the tokens d, m, y, h, n (minutes), s; "/" and ":" stand for the separators.
  QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  QString LongDateFormat = QStringLiteral("dddd d mmmm yyyy");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QString CurrencyString = QStringLiteral("€");
  // Place of the currency string: 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €".
  int CurrencyFormat = 3;
  // Negative amounts: 0 "(€1)", 1 "-€1", 2 "€-1", 3 "€1-", 4 "(1€)", 5 "-1€", 6 "1-€", 7 "1€-",
  // 8 "-1 €", 9 "-€ 1", 10 "1 €-", 11 "€ 1-", 12 "€ -1", 13 "1- €", 14 "(€ 1)", 15 "(1 €)".
  int NegCurrFormat = 8;
  // Language of month and day names ("fr", "de", "en").
  QString Language = QStringLiteral("fr");
  bool operator==(const TFormatSettings&) const = default;
};

TFormatSettings FrenchFormatSettings();
TFormatSettings EnglishFormatSettings();
TFormatSettings GermanFormatSettings();

const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// Splits the short date format at its date separator; when a part is a two-digit year, every
// "yy" becomes "yyyy". A format that already has four digits does not change.
QString FourDigitYearFormat(const QString& shortDateFormat, QChar dateSeparator);
// Applies FourDigitYearFormat to the process-wide settings.
void ForceFourDigitYears();

// Restores the previous settings when it goes out of scope (tests, batch runs).
class TFormatSettingsScope {
public:
  explicit TFormatSettingsScope(const TFormatSettings& settings);
  ~TFormatSettingsScope();
  TFormatSettingsScope(const TFormatSettingsScope&) = delete;
  TFormatSettingsScope& operator=(const TFormatSettingsScope&) = delete;

private:
  TFormatSettings FSaved;
};

} // namespace zelvane::text
