/*
 * Puts captions and hints from the language library on the rich-text formatting bar and status
 * bar; each text is asked for by id together with its French wording. The bold, italic and
 * underline buttons take their letters and hints from one table indexed by button.
 */
#include "main/shell/FormatBarTexts.h"

#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextEditor.h"
#include "shared/LanguageLibrary.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace zelvane::app {

namespace {
struct TStyleText {
  int LetterId;
  const char* Letter;
  int HintId;
  const char* Hint;
};
// Rows are indexed by the TFontStyleButton value, so they must stay in Bold, Italic, Underline
// order.
const TStyleText kStyles[] = {{9030, "G", 9033, "Gras"}, {9031, "I", 9034, "Italique"}, {9032, "S", 9035, "Souligné"}};

const TStyleText& Style(TFontStyleButton button) { return kStyles[int(button)]; }

// Absent buttons are skipped. A null text leaves the caption as it is, and only the hint is set.
void Set(QToolButton* button, int textId, const char* text, int hintId, const char* hint) {
  if (!button) return;
  if (text) button->setText(shared::LanguageText(textId, text));
  button->setToolTip(shared::LanguageText(hintId, hint));
}
} // namespace

QString FontStyleLetter(TFontStyleButton button) { return shared::LanguageText(Style(button).LetterId, Style(button).Letter); }

QString FontStyleHint(TFontStyleButton button) { return shared::LanguageText(Style(button).HintId, Style(button).Hint); }

void TranslateFormatBar(richtext::TRichTextButtonBar& bar) {
  const std::pair<QToolButton*, TFontStyleButton> styles[] = {
      {bar.BoldButton(), TFontStyleButton::Bold}, {bar.ItalicButton(), TFontStyleButton::Italic}, {bar.UnderlineButton(), TFontStyleButton::Underline}};
  for (const auto& [button, style] : styles) {
    button->setText(FontStyleLetter(style));
    button->setToolTip(FontStyleHint(style));
  }
  const char* const alignments[] = {"Aligné à gauche", "Aligné à droite", "Centré", "Justifié"};
  // Hint ids run consecutively: left 9036, right 9037, centred 9038, justified 9039.
  for (int a = 0; a < 4; ++a) Set(bar.AlignButton(a), 0, nullptr, 9036 + a, alignments[a]);
  Set(bar.ColourButton(), 0, nullptr, 9040, "Couleur");
  // Only the colour menu's last action is renamed, and only when the menu has actions.
  if (QMenu* colours = bar.ColourMenu(); colours && !colours->actions().isEmpty())
    colours->actions().last()->setText(shared::LanguageText(9041, "&Autre..."));
  Set(bar.BulletsButton(), 0, nullptr, 9042, "Puces");
  Set(bar.NumberingButton(), 0, nullptr, 9043, "Numérotation");
  // Save and print show their word both as caption and as hint.
  Set(bar.SaveButton(), 9044, "Enregistrer", 9044, "Enregistrer");
  Set(bar.PrintButton(), 9045, "Imprimer", 9045, "Imprimer");
  Set(bar.TileButton(), 0, nullptr, 9047, "Tile");
  if (QLabel* zoom = bar.ZoomLabel()) zoom->setText(shared::LanguageText(9046, "Zoom : "));
}

void TranslateStatusBar(richtext::TRichTextStatusBar& bar) {
  bar.SetFormat(shared::LanguageText(9048, "Page %1 / %2    Ligne %3    Colonne %4    Zoom %5 %"));
}

} // namespace zelvane::app
