#include "converter/core/FileNames.h"

#include <QCryptographicHash>

namespace zelvane::converter {

namespace {
// Bytes of UTF-8 for each part, leaving room for a " (n)" mark, the extensions and a temporary
// suffix within 255 bytes.
constexpr qsizetype kMaxCompanyBytes = 150;
constexpr qsizetype kMaxDateBytes = 60;
// "%~" and 16 hexadecimal digits.
constexpr qsizetype kHashBytes = 18;

bool Unsafe(char16_t u) {
  return u < 0x20 || u == 0x7F || u == '/' || u == '\\' || u == ':' || u == '*' || u == '?' || u == '"' || u == '<' ||
         u == '>' || u == '|' || u == '%' || QChar::isSurrogate(u);
}

// "%XX", or "%uXXXX" beyond the first 256 codes.
QString Escaped(char16_t u) {
  const int width = u < 0x100 ? 2 : 4;
  return (width == 2 ? QStringLiteral("%") : QStringLiteral("%u")) +
         QString::number(u, 16).rightJustified(width, QLatin1Char('0')).toUpper();
}

QString SafePart(const QString& text, bool escapeUnderscore, qsizetype maxBytes) {
  QString out;
  out.reserve(text.size());
  // Where each character's writing ends, in bytes, to cut between characters.
  qsizetype bytes = 0;
  qsizetype cutAt = -1; // characters of `out` that fit beside the hash
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    const bool escape = Unsafe(u) || (escapeUnderscore && u == '_') || (i == 0 && u == '.');
    const QString piece = escape ? Escaped(u) : QString(QChar(u));
    bytes += piece.toUtf8().size();
    if (bytes <= maxBytes - kHashBytes) cutAt = out.size() + piece.size();
    out += piece;
  }
  if (bytes <= maxBytes) return out;
  const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(8).toHex().toUpper();
  return out.left(std::max<qsizetype>(cutAt, 0)) + QStringLiteral("%~") + QString::fromLatin1(hash);
}
} // namespace

QString CleanDate(const QString& date) {
  QString out = date;
  out.remove(QLatin1Char('/'));
  out.remove(QLatin1Char('.'));
  return out;
}

QString SafeCompanyPart(const QString& company) { return SafePart(company, false, kMaxCompanyBytes); }

QString SafeDatePart(const QString& cleanDate) { return SafePart(cleanDate, true, kMaxDateBytes); }

QString YearTableName(const QString& company, const QString& closingDate) {
  return SafeCompanyPart(company) + QLatin1Char('_') + SafeDatePart(CleanDate(closingDate));
}

} // namespace zelvane::converter
