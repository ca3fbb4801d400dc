#pragma once
// Texts of the settings dialogs: the language library's, else the form's own caption.
#include "shared/LanguageLibrary.h"

#include <QString>

namespace zelvane::settings::forms {

inline QString Tr(int id, const char* fallback) { return shared::LanguageText(id, fallback); }

} // namespace zelvane::settings::forms
