#pragma once
// What the model builder's files share: the columns of a language sheet and a sheet name quoted
// for a formula.
#include <QString>

namespace zelvane::model::builder {

// Columns of a language sheet: origin, the displayed language, French, English, German.
constexpr int kLangOrigin = 1, kLangShown = 2, kLangFirst = 3, kLangCode = 6;
constexpr int kLangTitleRow = 3;

inline QString Quoted(const QString& sheetName) {
  QString s = sheetName;
  s.replace('\'', QStringLiteral("''"));
  return '\'' + s + '\'';
}

} // namespace zelvane::model::builder
