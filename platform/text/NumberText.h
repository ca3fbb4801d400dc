#pragma once
// Number text in the process-wide format settings: general formatting, format masks, and reading.
#include "platform/text/FormatSettings.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zelvane::text {

class EConvertError : public std::runtime_error {
public:
  explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Shortest text with up to 15 significant digits, the settings' decimal separator, no thousands.
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);
QString IntToStr(long long value);

// Format masks: "0" digit, "#" optional digit, "." decimal point, "," thousands (anywhere before
// the point), "E+"/"E-" exponent, quoted literals, up to three sections "positive;negative;zero".
QString FormatFloat(const QString& mask, double value);
QString FormatFloat(const QString& mask, double value, const TFormatSettings& settings);

// Strict reading: optional sign, digits with the settings' decimal separator, optional exponent,
// surrounding blanks allowed.
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings);
double StrToFloat(const QString& text); // throws EConvertError
double StrToFloatDef(const QString& text, double defaultValue);
bool TryStrToInt(const QString& text, long long& value);
int StrToIntDef(const QString& text, int defaultValue);

// Lenient reading of what a user types or an import holds: either decimal separator, thousands
// separators (blank, non-breaking blank, or the settings' one), a leading "+", trailing "%"
// divides by 100, parentheses mean negative. False when nothing sensible can be read.
bool ReadNumber(const QString& text, double& value);
bool ReadNumber(const QString& text, double& value, const TFormatSettings& settings);

// A number as a user types it: outer blanks, a sign, digits, a decimal mark, an exponent. The
// decimal mark is `decimalSeparator`, or "." unless "." is `groupSeparator`; a `groupSeparator`
// ("." or ",", not the decimal separator; anything else groups nothing) splits the whole digits
// in threes ("1.400.000"), and so does a blank between digits (plain, no-break or narrow no-break:
// "1 400 000"). Returns 0 when the text reads, `plain` then holding the number with
// "." as decimal point and no groups; otherwise the 1-based position of the first character that
// keeps it from reading.
int TypedNumberError(const QString& text, QChar decimalSeparator, QChar groupSeparator, QString* plain = nullptr);

// Reading that ignores the regional settings, for stored and imported amounts: blanks (also the
// non-breaking ones) dropped, "," read as the decimal point. False when no finite number remains;
// `cleaned`, when given, receives the text as read ("1 234,5" gives "1234.5").
bool ReadInvariantAmount(const QString& text, double& value, QString* cleaned = nullptr);

// The ";"-separated sections of a number format or a format mask. A ";" inside quotes ("..." and,
// with SingleQuotes, '...'), inside brackets ([Red], with Brackets) or after a backslash (with
// Backslash) stays in its section.
struct TSectionSyntax {
  bool Backslash = true;
  bool Brackets = true;
  bool SingleQuotes = false;
};
QStringList SplitFormatSections(const QString& code, TSectionSyntax syntax = {});

} // namespace zelvane::text
