#pragma once
// The words of the text-formatting buttons in the interface language: the bold, italic and
// underline letters ("G", "I", "S" in French, "F", "K", "U" in German) and their hints, and the
// whole rich-text formatting bar.
#include <QString>

namespace zelvane::richtext {
class TRichTextButtonBar;
class TRichTextStatusBar;
}

namespace zelvane::app {

enum class TFontStyleButton { Bold, Italic, Underline };

QString FontStyleLetter(TFontStyleButton button);
QString FontStyleHint(TFontStyleButton button);
// Every caption and hint of the bar, in the interface language.
void TranslateFormatBar(richtext::TRichTextButtonBar& bar);
// "Page 1 / 3    Ligne 2 …" of a rich-text status bar, in the interface language.
void TranslateStatusBar(richtext::TRichTextStatusBar& bar);

} // namespace zelvane::app
