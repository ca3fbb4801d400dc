#pragma once
// A company's registration number as typed or imported (spaces, dots): its digits alone. Nine name
// the company (SIREN), fourteen one of its establishments (SIRET).
#include <QString>

namespace zelvane::shared {

QString CompanyNumberDigits(const QString& number);

} // namespace zelvane::shared
