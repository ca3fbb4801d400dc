#include "platform/crypto/TextCipher.h"

#include "platform/text/Encoding.h"

#include <QCryptographicHash>

namespace zelvane::crypto {

QByteArray TTextCipher::KeyOf(const QString& phrase) {
  return QCryptographicHash::hash(text::UnicodeToWindows1252(phrase), QCryptographicHash::Sha1);
}

void TTextCipher::SetPassPhrase(const QString& phrase) { FCfb.SetKey(KeyOf(phrase)); }

namespace {
// Valid UTF-8 holding at least one character of two bytes or more.
bool IsMultiByteUtf8(const QByteArray& bytes) {
  bool multi = false;
  for (qsizetype i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes.at(i));
    int extra;
    char32_t c;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(bytes.at(i + k));
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
      return false;
    multi = true;
    i += extra + 1;
  }
  return multi;
}
} // namespace

QByteArray TTextCipher::PlainBytes(const QString& plain) {
  const QByteArray ansi = text::UnicodeToWindows1252(plain);
  if (text::Windows1252ToUnicode(ansi) == plain && !IsMultiByteUtf8(ansi)) return ansi;
  return plain.toUtf8();
}

QString TTextCipher::PlainText(const QByteArray& bytes) {
  return IsMultiByteUtf8(bytes) ? QString::fromUtf8(bytes) : text::Windows1252ToUnicode(bytes);
}

QString TTextCipher::EncryptString(const QString& plain) {
  if (plain.isEmpty()) return plain;
  return QString::fromLatin1(FCfb.Encrypt(PlainBytes(plain)).toBase64());
}

bool TTextCipher::DecryptString(const QString& cipher, QString& plain, QString* error) {
  plain.clear();
  if (cipher.isEmpty()) return true;
  const QByteArray latin = cipher.toLatin1();
  const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
  if (QString::fromLatin1(latin) != cipher || !decoded || latin.size() % 4 != 0) {
    if (error) *error = QStringLiteral("texte chiffré endommagé (Base64 non valide)");
    return false;
  }
  const QByteArray bytes = FCfb.Decrypt(*decoded);
  const bool utf8 = IsMultiByteUtf8(bytes);
  plain = PlainText(bytes);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const bool control = b < 0x20 && b != '\t' && b != '\r' && b != '\n';
    const bool undefined = b == 0x7F || (!utf8 && (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D));
    if (control || undefined) {
      if (error) *error = QStringLiteral("clé de chiffrement erronée ou texte endommagé");
      return false;
    }
  }
  return true;
}

} // namespace zelvane::crypto
