#include "expert/note/TextesVue.h"

#include "expert/note/DiagnosticFacteur.h"
#include "platform/richtext/RichTextEditor.h"

#include <QEvent>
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

namespace {

class TSuiviLargeur : public QObject {
public:
  TSuiviLargeur(richtext::TRichTextEditor* editeur, std::function<void()> apres) : QObject(editeur), FEditeur(editeur), FApres(std::move(apres)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      AjustePage(*FEditeur);
      if (FApres) FApres();
    }
    return QObject::eventFilter(watched, event);
  }

private:
  richtext::TRichTextEditor* FEditeur;
  std::function<void()> FApres;
};

} // namespace

richtext::TRichTextEditor* NouveauTexte(QWidget* parent, std::function<void()> apresAjuste) {
  auto* t = new richtext::TRichTextEditor(parent);
  // The page follows the viewport's width: the editor's own resize comes before its viewport's.
  t->viewport()->installEventFilter(new TSuiviLargeur(t, std::move(apresAjuste)));
  t->Document().SetReadOnly(true);
  t->Document().SetPageMarginL(0);
  t->Document().SetPageMarginR(0);
  t->Document().SetPageMarginT(100);
  t->Document().SetPageMarginB(100);
  t->Document().SetViewMode(0);
  return t;
}

} // namespace zelvane::expert::note
