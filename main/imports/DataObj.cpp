/*
 * Builds the localized unknown-company message and keeps a code table where codes are trimmed and
 * upper-cased and the first value for a code stays.
 */
#include "main/imports/DataObj.h"
#include "shared/LanguageLibrary.h"

namespace zelvane::imports {

QString TDataObj::UnknownCompany(const QString& number) { return shared::LanguageText(9234, "Entreprise introuvable : %1").arg(number); }

bool TValueTable::Add(const QString& code, const QString& value) {
  const QString key = code.trimmed().toUpper();
  // A blank code or one already present is refused, so a later duplicate never overwrites.
  if (key.isEmpty() || FValues.contains(key)) return false;
  FValues.insert(key, value);
  return true;
}

QString TValueTable::Value(const QString& code, const QString& missing) const {
  const auto it = FValues.constFind(code.trimmed().toUpper());
  return it == FValues.constEnd() ? missing : *it;
}

} // namespace zelvane::imports
