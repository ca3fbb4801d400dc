#pragma once
// The import dictionary: what a reader of the import family found in a file, code -> value text.
// A value text holds one word per year of the file, each word after a "¤" (U+00A4).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace zelvane::imports {

inline constexpr QChar kWordMark = QChar(0x00A4);

class TImportDictionary {
public:
  // False when Code is already there: the first value stored under a code wins.
  bool Add(const QString& code, QStringView value);
  bool Contains(const QString& code) const { return FValues.contains(code); }
  QString Value(const QString& code) const;
  void Clear() {
    FValues.clear();
    FText.clear();
  }
  // Room for Count codes whose values hold Chars characters in all.
  void Reserve(int count, qsizetype chars) {
    FValues.reserve(count);
    FText.reserve(chars);
  }
  int Count() const { return int(FValues.size()); }
  QStringList Codes() const { return FValues.keys(); }

private:
  // The values one after another in FText, each code with the start and length of its value.
  QHash<QString, std::pair<qsizetype, qsizetype>> FValues;
  QString FText;
};

// The one dictionary the dialogs of the family share (one of them is open at a time).
TImportDictionary& ImportDictionary();

// The value text of Code; "¤¤¤¤" reads as ten zeros.
QString GetImportValue(const TImportDictionary& dictionary, const QString& code);
QString GetImportValue(const QString& code);

// Words of a value text, "¤" the only delimiter; a leading "¤" is skipped, an empty word between
// two marks keeps its place.
QStringList ImportWords(const QString& value);
// Word Number (from 1) of Value; empty when there is none.
QString ImportWord(const QString& value, int number);

} // namespace zelvane::imports
