#include "expert/note/TextesVue.h"

#include "expert/note/DiagnosticFacteur.h"
#include "platform/richtext/RichTextEditor.h"

#include <QLabel>

namespace zelvane::expert::note {

void AfficheDefinition(richtext::TRichTextDocument& doc, const QString& definition) {
  const bool verrou = doc.LockWindowUpdate();
  doc.SetLockWindowUpdate(true);
  doc.RichTextClear();
  doc.SetSelStart(0);
  if (definition.trimmed().startsWith(QLatin1String("{\\rtf")))
    doc.SetRTFSelText(definition.toUtf8());
  else
    doc.SetSelText(definition);
  doc.SetSelStart(0);
  doc.SetIndentT(100);
  const int saut = doc.Text().indexOf(QStringLiteral("\r\n"));
  if (saut >= 0) {
    doc.SetSelStart(saut + 2);
    doc.SetIndentT(0);
    doc.SetIndentL(100);
    doc.SetIndentR(100);
  }
  doc.SetSelStart(0);
  doc.SetLockWindowUpdate(verrou);
}

void AjustePage(richtext::TRichTextEditor& editeur) {
  try {
    const int largeur =
        TDiagnosticFacteur::LargeurPage(editeur.viewport()->width(), editeur.logicalDpiX(), editeur.Document().ZoomFactor());
    if (largeur > 0) editeur.Document().SetPageWidth(largeur);
  } catch (const std::exception&) {
  }
}

QLabel* LabelGras(const QString& texte) {
  auto* l = new QLabel(texte);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setWordWrap(true);
  return l;
}

richtext::TRichTextEditor* NouveauTexte(QWidget* parent) {
  auto* t = new richtext::TRichTextEditor(parent);
  t->Document().SetReadOnly(true);
  t->Document().SetPageMarginL(0);
  t->Document().SetPageMarginR(0);
  t->Document().SetViewMode(0);
  return t;
}

} // namespace zelvane::expert::note
