/*
 * Hashes and checks the administrator password as strings of the form
 * "scheme$iterations$salt$key", using PBKDF2 with HMAC-SHA-256. Hash draws a random 16-byte salt
 * and derives a 32-byte key. Matches parses a stored string, bounds its iteration count, and
 * compares the key derived again without stopping at the first differing byte. Check compares
 * against the ini value "MotDePasse" and falls back to the built-in default hash when that value
 * is blank.
 */
#include "main/settings/AdminPassword.h"

#include "platform/ini/IniFile.h"
#include "shared/ZelvaneIni.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace zelvane::settings {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMaxIterations = 10000000;

// The hash of the default password, made with `Hash` once and kept here.
const QString kDefaultHash =
    QStringLiteral("pbkdf2-sha256$100000$XfYWjVfLeqcLpd3dOyH5Ag==$CyjYtjlfOGOHwV0xNP2spxTsYCl2iSiNsSK21eWeAsQ=");

} // namespace

// PBKDF2 with HMAC-SHA-256 (RFC 8018), the key one hash long: one block, its counter 1.
QByteArray TAdminPassword::Derive(const QString& password, const QByteArray& salt, int iterations) {
  static_assert(kKeyBytes == 32, "one SHA-256 block");
  // A count below 1 gives an empty key, which never equals a 32-byte stored key.
  if (iterations < 1) return QByteArray();
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
  mac.addData(salt);
  // This is the block index 1 as four big-endian bytes, appended after the salt for the first
  // round.
  mac.addData("\0\0\0\1", 4);
  QByteArray round = mac.result();
  QByteArray key = round;
  for (int i = 1; i < iterations; ++i) {
    mac.reset();
    mac.addData(round);
    round = mac.result();
    // Each round is XORed into the key, so with 3 iterations the key is U1^U2^U3.
    for (qsizetype b = 0; b < key.size(); ++b) key[b] = char(key[b] ^ round[b]);
  }
  return key;
}

QString TAdminPassword::Hash(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  // Four 32-bit words fill all 16 salt bytes. This needs kSaltBytes to be a multiple of 4.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
  return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                     QString::fromLatin1(Derive(password, salt, iterations).toBase64())}
      .join(QLatin1Char('$'));
}

bool TAdminPassword::SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool TAdminPassword::Matches(const QString& password, const QString& stored) {
  // Base64 never contains '$', so a well-formed string splits into exactly four parts.
  const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  // The cap bounds the work a stored value can demand, at most 10,000,000 HMAC rounds per check.
  if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
  const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // A decoding result converts to false on invalid base64. The key must be exactly 32 bytes and
  // the salt not empty.
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kKeyBytes) return false;
  return SameBytes(Derive(password, salt.decoded, iterations), hash.decoded);
}

QString TAdminPassword::DefaultHash() { return kDefaultHash; }

QString TAdminPassword::StoredHash() {
  const QString stored =
      ini::TIniFile(shared::kZelvaneIni).ReadString(QStringLiteral("Administrateur"), QStringLiteral("MotDePasse"), QString());
  // A missing or blank "MotDePasse" falls back to the default hash. Trimming keeps stray spaces in
  // the ini from making the parse in Matches fail.
  return stored.trimmed().isEmpty() ? kDefaultHash : stored.trimmed();
}

bool TAdminPassword::Check(const QString& password) { return Matches(password, StoredHash()); }

} // namespace zelvane::settings
