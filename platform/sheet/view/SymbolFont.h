#pragma once
// The arrow symbol font of the models' title markers: an 8-bit font whose letters draw arrows. The
// view shows its characters as the Unicode arrows they stand for, so that any installed font with
// those arrows draws them.
#include <QString>

namespace zelvane::sheet::view {

// "Wingdings 3", without regard to case.
bool IsArrowSymbolFont(const QString& fontName);
// The arrow a character of that font stands for; 0 when it stands for none (drawn as it is).
char32_t ArrowSymbol(char16_t c);
// A text of that font with every arrow character replaced, the others kept.
QString ArrowSymbolText(const QString& text);

} // namespace zelvane::sheet::view
