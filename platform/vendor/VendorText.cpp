#include "platform/vendor/VendorText.h"

#include <QStringList>

namespace zelvane::vendor {

QString FixVendorAccents(const QString& text) {
  QString out = text.left(255);
  for (QChar& c : out) {
    switch (c.unicode()) {
    case 218: c = QChar(0xE9); break; // é
    case 219: c = QChar(0xEA); break; // ê
    case 222: c = QChar(0xE8); break; // è
    case 211: c = QChar(0xE0); break; // à
    case 212: c = QChar(0xE2); break; // â
    case ';': c = QLatin1Char(','); break;
    default: break;
    }
  }
  return out;
}

bool IsConsolidated(const QString& text) {
  const QString t = text.trimmed();
  return t.compare(QStringLiteral("comptes consolidés"), Qt::CaseInsensitive) == 0 ||
         t.compare(QStringLiteral("données consolidées"), Qt::CaseInsensitive) == 0;
}

QDate ParseVendorDate(const QString& text) {
  static const QStringList formats = {QStringLiteral("d/M/yyyy"), QStringLiteral("d.M.yyyy"),
                                      QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd"),
                                      QStringLiteral("ddMMyyyy"), QStringLiteral("d/M/yy")};
  const QString t = text.trimmed();
  for (const QString& f : formats) {
    QDate d = QDate::fromString(t, f);
    if (d.isValid()) {
      if (f.endsWith(QLatin1String("/yy"))) d = d.addYears(d.year() < 1950 ? 100 : 0);
      return d;
    }
  }
  return QDate();
}

QString ShortDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace zelvane::vendor
