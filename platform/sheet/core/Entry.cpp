#include "platform/sheet/core/Entry.h"

#include <QStringList>
#include <QTime>

#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

namespace zelvane::sheet {

TEntry ReadEntry(const QString& entry) { return ReadEntry(entry, text::FormatSettings()); }

TEntry ReadEntry(const QString& entry, const text::TFormatSettings& settings) {
  TEntry e;
  if (entry.isEmpty()) return e;
  if (entry.startsWith(QLatin1Char('=')) && entry.size() > 1) {
    e.IsFormula = true;
    e.Formula = entry.mid(1);
    return e;
  }
  if (entry.startsWith(QLatin1Char('\''))) {
    e.Value = TValue::Text(entry.mid(1));
    return e;
  }
  const QString t = entry.trimmed();
  if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) { e.Value = TValue::Boolean(true); return e; }
  if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) { e.Value = TValue::Boolean(false); return e; }
  if (TErrorKind k = ErrorFromText(t); k != TErrorKind::None) { e.Value = TValue::Error(k); return e; }
  double d;
  if (!t.isEmpty() && text::ReadNumber(t, d, settings)) {
    e.Value = TValue::Number(d);
    if (t.endsWith(QLatin1Char('%'))) {
      const bool decimals = t.contains(QLatin1Char('.')) || t.contains(settings.DecimalSeparator);
      e.FormatHint = decimals ? QStringLiteral("0.00%") : QStringLiteral("0%");
    }
    return e;
  }
  QDate date;
  if (t.size() >= 3 && text::TryStrToDate(t, date, settings) && date.isValid()) {
    e.Value = TValue::Number(text::DateToSerial(date));
    e.FormatHint = settings.ShortDateFormat;
    return e;
  }
  // A date and a time, as the entry of a date cell that holds a part of a day reads.
  if (const qsizetype blank = t.indexOf(u' '); blank >= 3) {
    const QStringList parts = t.mid(blank + 1).trimmed().split(settings.TimeSeparator);
    bool ok = parts.size() == 2 || parts.size() == 3;
    int hms[3] = {0, 0, 0};
    for (qsizetype i = 0; ok && i < parts.size(); ++i) hms[i] = parts[i].toInt(&ok);
    const QTime time(hms[0], hms[1], hms[2]);
    if (ok && time.isValid() && text::TryStrToDate(t.left(blank), date, settings) && date.isValid()) {
      e.Value = TValue::Number(text::DateToSerial(date) + time.msecsSinceStartOfDay() / 86400000.0);
      e.FormatHint = settings.ShortDateFormat + QStringLiteral(" hh:mm:ss");
      return e;
    }
  }
  e.Value = TValue::Text(entry);
  return e;
}

QString EntryText(const TValue& value) { return EntryText(value, text::FormatSettings()); }

QString EntryText(const TValue& value, const text::TFormatSettings& settings) {
  switch (value.Kind()) {
  case TValueKind::Empty: return {};
  case TValueKind::Number: return text::FloatToStr(value.AsNumber(), settings);
  case TValueKind::Boolean: return value.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case TValueKind::Error: return ErrorText(value.AsError());
  case TValueKind::Text: {
    const QString& s = value.AsText();
    if (s.isEmpty()) return s;
    TEntry back = ReadEntry(s, settings);
    if (back.IsFormula || !back.Value.IsText() || s.startsWith(QLatin1Char('\''))) return QLatin1Char('\'') + s;
    return s;
  }
  }
  return {};
}

} // namespace zelvane::sheet
