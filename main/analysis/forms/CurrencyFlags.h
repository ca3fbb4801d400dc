#pragma once
// The flag pictures of the currencies, 0 to 20 (20 for every currency beyond the fixed list).
#include <QIcon>
#include <QPixmap>

namespace zelvane::analysis::forms {

QPixmap CurrencyFlagPixmap(int picture);
inline QIcon CurrencyFlagIcon(int picture) { return QIcon(CurrencyFlagPixmap(picture)); }

} // namespace zelvane::analysis::forms
