#pragma once
// Enciphering of texts under a pass phrase: the SHA-1 digest of the phrase (Windows-1252 bytes)
// keys MARS (160 bits); texts are Windows-1252 bytes run through MARS CFB-8 and written in
// Base64. One chaining runs through every text of a pass, from the key set-up to the burn.
// A text that Windows-1252 cannot hold (≥, α, ✓ …), or whose Windows-1252 bytes would read as
// UTF-8, is enciphered as UTF-8 bytes instead; deciphered bytes that form valid UTF-8 with at
// least one multi-byte character are read as UTF-8, any others as Windows-1252.
#include "platform/crypto/Cfb8.h"

#include <QString>

namespace zelvane::crypto {

class TTextCipher {
public:
  void SetPassPhrase(const QString& phrase);
  void Burn() { FCfb.Burn(); }
  bool HasKey() const { return FCfb.HasKey(); }

  // An empty text stays empty and leaves the chaining as it was.
  QString EncryptString(const QString& plain);
  // False when the text is not Base64, or when what it deciphers to holds control characters
  // that no plain text holds (a wrong pass phrase, a damaged or reordered text). `plain` then
  // holds what could be read, and `error` says what went wrong.
  bool DecryptString(const QString& cipher, QString& plain, QString* error = nullptr);

  static QByteArray KeyOf(const QString& phrase);
  // The bytes a plain text is enciphered as, and the text deciphered bytes stand for.
  static QByteArray PlainBytes(const QString& plain);
  static QString PlainText(const QByteArray& bytes);

private:
  TMarsCfb8 FCfb;
};

} // namespace zelvane::crypto
