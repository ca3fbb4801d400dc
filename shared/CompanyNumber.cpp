#include "shared/CompanyNumber.h"

namespace zelvane::shared {

QString CompanyNumberDigits(const QString& number) {
  QString digits;
  for (const QChar c : number)
    if (c.isDigit()) digits += c;
  return digits;
}

} // namespace zelvane::shared
