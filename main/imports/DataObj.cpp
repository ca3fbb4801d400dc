#include "main/imports/DataObj.h"

namespace zelvane::imports {

bool TValueTable::Add(const QString& code, const QString& value) {
  const QString key = code.trimmed().toUpper();
  if (key.isEmpty() || FValues.contains(key)) return false;
  FValues.insert(key, value);
  return true;
}

QString TValueTable::Value(const QString& code, const QString& missing) const {
  const auto it = FValues.constFind(code.trimmed().toUpper());
  return it == FValues.constEnd() ? missing : *it;
}

} // namespace zelvane::imports
