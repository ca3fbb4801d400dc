#pragma once
// What the start window's files share: its texts in the interface language.
#include "shared/LanguageLibrary.h"

#include <QString>

namespace zelvane::dossier {

namespace {

// A text of the interface language; the built-in French without a library.
inline QString Tx(int id, const char* french) { return shared::LanguageText(id, french); }

} // namespace

} // namespace zelvane::dossier
