#pragma once
// Texts of the settings dialogs: the language library's, else the form's own caption.
#include "shared/LanguageLibrary.h"

#include <QString>

namespace zelvane::settings::forms {

inline QString Tr(int id, const char* fallback) {
  const QString t = shared::LoadLanguageString(id);
  return t == shared::kNotTranslated ? QString::fromUtf8(fallback) : t;
}

} // namespace zelvane::settings::forms
