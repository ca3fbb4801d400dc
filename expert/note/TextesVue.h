#pragma once
// What both views do with their rich texts: a factor's definition with its indents, the page
// width kept in step with the control's width and zoom.
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace zelvane::richtext {
class TRichTextDocument;
class TRichTextEditor;
} // namespace zelvane::richtext

namespace zelvane::expert::note {

// The definition as rich text (RTF) or plain text: top indent 100 twips on the first paragraph,
// then top indent 0 and side indents 100 twips from the paragraph after the first line break.
void AfficheDefinition(richtext::TRichTextDocument& doc, const QString& definition);
// Page width of the control from its width in pixels and its zoom; errors ignored.
void AjustePage(richtext::TRichTextEditor& editeur);
// A bold caption.
QLabel* LabelGras(const QString& texte);
// A read-only rich text pane as the views use them; its page width follows its size, then
// `apresAjuste` runs (the diagnostic re-fits its table).
richtext::TRichTextEditor* NouveauTexte(QWidget* parent, std::function<void()> apresAjuste = {});

} // namespace zelvane::expert::note
