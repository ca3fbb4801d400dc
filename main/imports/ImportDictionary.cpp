/*
 * Keeps import values as spans into one growing text, keyed by code, with one process-wide
 * dictionary behind the code-only GetImportValue. A value is a run of words split by kWordMark,
 * where word n stands for year n, and ImportWords and ImportWord read them by position.
 */
#include "main/imports/ImportDictionary.h"

namespace zelvane::imports {

bool TImportDictionary::Add(const QString& code, QStringView value) {
  // One look-up: a code already there keeps its value.
  const qsizetype before = FValues.size();
  // operator[] inserts an empty span when the code is new, so growth in size tells a new code from
  // an existing one.
  std::pair<qsizetype, qsizetype>& slot = FValues[code];
  if (FValues.size() == before) return false;
  // A new value is appended to the shared text and its start and length recorded.
  slot = {FText.size(), value.size()};
  FText += value;
  return true;
}

QString TImportDictionary::Value(const QString& code) const {
  const auto it = FValues.constFind(code);
  if (it == FValues.constEnd()) return {};
  return FText.mid(it->first, it->second);
}

TImportDictionary& ImportDictionary() {
  static TImportDictionary dictionary;
  return dictionary;
}

QString GetImportValue(const TImportDictionary& dictionary, const QString& code) {
  const QString value = dictionary.Value(code);
  // A value of exactly four marks reads as ten "0" words joined by the mark.
  if (value == QString(4, kWordMark)) {
    QStringList zeros;
    for (int i = 0; i < 10; ++i) zeros << QStringLiteral("0");
    return zeros.join(kWordMark);
  }
  return value;
}

QString GetImportValue(const QString& code) { return GetImportValue(ImportDictionary(), code); }

QStringList ImportWords(const QString& value) {
  // Empty words keep their place, so that word n is year n whatever the years before it hold.
  QStringList words = value.split(kWordMark);
  // A leading mark leaves no empty first word, and an empty value gives no words.
  if (!words.isEmpty() && words.first().isEmpty()) words.removeFirst();
  if (words.size() == 1 && words.first().isEmpty()) words.clear();
  return words;
}

QString ImportWord(const QString& value, int number) {
  const QStringList words = ImportWords(value);
  // A word number outside 1 to the count gives an empty string.
  return number >= 1 && number <= words.size() ? words[number - 1] : QString();
}

} // namespace zelvane::imports
