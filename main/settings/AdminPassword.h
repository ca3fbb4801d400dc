#pragma once
// The administrator password, kept as a salted PBKDF2-SHA-256 hash in "MotDePasse" of section
// "Administrateur" of zelvane7.ini: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in
// base64). Without the setting the default password applies; a typed password is checked in
// constant time and never stored or traced.
#include <QByteArray>
#include <QString>

namespace zelvane::settings {

class TAdminPassword {
public:
  static constexpr int kIterations = 100000;

  // A new hash of `password` with a fresh random salt.
  static QString Hash(const QString& password, int iterations = kIterations);
  // True when `password` matches `stored`; false for a stored value that is not a hash.
  static bool Matches(const QString& password, const QString& stored);
  // The hash used when the setting is absent.
  static QString DefaultHash();

  // The stored hash of the settings (the default when absent or empty).
  static QString StoredHash();
  // True when `password` is the administrator password.
  static bool Check(const QString& password);

  // Equal contents, in a time that depends on the length only.
  static bool SameBytes(const QByteArray& a, const QByteArray& b);
  // The derived key for `password`, `salt` and `iterations`.
  static QByteArray Derive(const QString& password, const QByteArray& salt, int iterations);
};

} // namespace zelvane::settings
