#include "platform/text/DateText.h"

#include "platform/text/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace zelvane::text {

namespace {
const QDate kEpoch(1899, 12, 30);

QLocale LocaleOf(const TFormatSettings& s) {
  if (s.Language == QLatin1String("de")) return QLocale(QLocale::German);
  if (s.Language == QLatin1String("en")) return QLocale(QLocale::English);
  return QLocale(QLocale::French);
}

int Run(const QString& f, int i, QChar c) {
  int n = 0;
  while (i + n < f.size() && f[i + n].toLower() == c) ++n;
  return n;
}
} // namespace

double DateToSerial(const QDate& d) { return static_cast<double>(kEpoch.daysTo(d)); }

double DateTimeToSerial(const QDateTime& dt) {
  const double days = DateToSerial(dt.date());
  const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
  return days >= 0 ? days + frac : days - frac;
}

QDate SerialToDate(double serial) { return kEpoch.addDays(static_cast<qint64>(std::floor(serial))); }

QDateTime SerialToDateTime(double serial) {
  const double day = std::floor(serial);
  const qint64 ms = static_cast<qint64>(std::llround((serial - day) * 86400000.0));
  return QDateTime(kEpoch.addDays(static_cast<qint64>(day)), QTime(0, 0).addMSecs(ms));
}

QString FormatDateTime(const QString& format, const QDateTime& dt) { return FormatDateTime(format, dt, FormatSettings()); }

QString FormatDateTime(const QString& format, const QDateTime& dt, const TFormatSettings& s) {
  const QLocale loc = LocaleOf(s);
  const QDate d = dt.date();
  const QTime t = dt.time();
  QString out;
  bool lastWasHour = false;
  for (int i = 0; i < format.size();) {
    const QChar c = format[i];
    const QChar lc = c.toLower();
    if (c == u'"' || c == u'\'') {
      const int end = format.indexOf(c, i + 1);
      out += end < 0 ? format.mid(i + 1) : format.mid(i + 1, end - i - 1);
      i = end < 0 ? format.size() : end + 1;
      continue;
    }
    if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
      out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
      i += 5;
      continue;
    }
    if (lc == u'c' ) {
      out += FormatDateTime(s.ShortDateFormat, dt, s);
      if (t.msecsSinceStartOfDay() != 0) out += QLatin1Char(' ') + FormatDateTime(s.LongTimeFormat, dt, s);
      ++i;
      continue;
    }
    const int n = (lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u'n' || lc == u's' || lc == u'z') ? Run(format, i, lc) : 0;
    if (lc == u'd') {
      if (n == 1) out += QString::number(d.day());
      else if (n == 2) out += QString::number(d.day()).rightJustified(2, u'0');
      else if (n == 3) out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
      else out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
      i += n;
      lastWasHour = false;
    } else if (lc == u'm') {
      if (lastWasHour && n <= 2) {
        out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
      } else if (n == 1) out += QString::number(d.month());
      else if (n == 2) out += QString::number(d.month()).rightJustified(2, u'0');
      else if (n == 3) out += loc.monthName(d.month(), QLocale::ShortFormat);
      else out += loc.monthName(d.month(), QLocale::LongFormat);
      i += n;
      lastWasHour = false;
    } else if (lc == u'y') {
      out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year()).rightJustified(4, u'0');
      i += n;
    } else if (lc == u'h') {
      out += n == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, u'0');
      i += n;
      lastWasHour = true;
      continue;
    } else if (lc == u'n') {
      out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
      i += n;
    } else if (lc == u's') {
      out += n == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, u'0');
      i += n;
    } else if (lc == u'z') {
      out += n < 3 ? QString::number(t.msec()) : QString::number(t.msec()).rightJustified(3, u'0');
      i += n;
    } else if (c == u'/') {
      out += s.DateSeparator;
      ++i;
    } else if (c == u':') {
      out += s.TimeSeparator;
      ++i;
    } else {
      out += c;
      ++i;
      if (c != u' ') lastWasHour = lastWasHour && (c == u':');
    }
  }
  return out;
}

QString DateToStr(const QDate& d) { return FormatDateTime(FormatSettings().ShortDateFormat, QDateTime(d, QTime(0, 0))); }
QString TimeToStr(const QTime& t) { return FormatDateTime(FormatSettings().LongTimeFormat, QDateTime(QDate(1899, 12, 30), t)); }
QString DateTimeToStr(const QDateTime& dt) { return FormatDateTime(QStringLiteral("c"), dt); }

bool TryStrToDate(const QString& text, QDate& date) { return TryStrToDate(text, date, FormatSettings()); }

bool TryStrToDate(const QString& text, QDate& date, const TFormatSettings& s) {
  // A date begins with a digit after any blanks: most texts end here, before the pattern is built.
  qsizetype first = 0;
  while (first < text.size() && text[first].isSpace()) ++first;
  if (first == text.size() || !text[first].isDigit()) return false;
  QString sep = QRegularExpression::escape(QString(s.DateSeparator));
  const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})\\s*[/.\\-%1]\\s*(\\d{1,2})\\s*(?:[/.\\-%1]\\s*(\\d{1,4}))?\\s*$").arg(sep));
  const auto m = re.match(text);
  if (!m.hasMatch()) return false;
  // Order of day, month, year from the short date format.
  QString order;
  for (QChar c : s.ShortDateFormat.toLower())
    if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c)) order += c;
  if (order.size() != 3) order = QStringLiteral("dmy");
  int parts[3] = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? -1 : m.captured(3).toInt()};
  int day = 0, month = 0, year = -1;
  if (parts[2] < 0) {
    // Two parts: day and month in the format's order, current year.
    const bool monthFirst = order.indexOf(u'm') < order.indexOf(u'd');
    day = monthFirst ? parts[1] : parts[0];
    month = monthFirst ? parts[0] : parts[1];
    year = QDate::currentDate().year();
  } else {
    for (int i = 0; i < 3; ++i) {
      if (order[i] == u'd') day = parts[i];
      else if (order[i] == u'm') month = parts[i];
      else year = parts[i];
    }
    const int yearIndex = order.indexOf(u'y');
    const int yearLen = (yearIndex == 0 ? m.captured(1) : yearIndex == 1 ? m.captured(2) : m.captured(3)).size();
    if (yearLen <= 2) year += year < 50 ? 2000 : 1900;
  }
  const QDate d(year, month, day);
  if (!d.isValid()) return false;
  date = d;
  return true;
}

QDate StrToDate(const QString& text) {
  QDate d;
  if (!TryStrToDate(text, d)) throw EConvertError(QStringLiteral("'%1' n'est pas une date correcte").arg(text));
  return d;
}

} // namespace zelvane::text
