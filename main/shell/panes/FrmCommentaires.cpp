/*
 * Builds the comments pane: a rich-text editor inside a frame added to the side pane's content.
 * The document's Changed and PosChange signals are passed on only when the user caused them.
 * SetText and Rtf raise FLoading through a scoped guard, so the signals the document fires during
 * program edits are dropped.
 */
#include "main/shell/panes/FrmCommentaires.h"

#include "platform/richtext/RichTextEditor.h"
#include "shared/LanguageLibrary.h"

#include <QVBoxLayout>

namespace zelvane::app {

QString TFrmCommentaires::CaptionText() { return shared::LanguageText(9462, "Tapez ici vos commentaires pour cette ligne"); }

TFrmCommentaires::TFrmCommentaires(QWidget* parent) : TSidePaneWindow(CaptionText(), parent) {
  setObjectName(QStringLiteral("FrmCommentaires"));
  FrmInsertionCommentaire1 = new QFrame(this);
  FrmInsertionCommentaire1->setObjectName(QStringLiteral("FrmInsertionCommentaire1"));
  TX = new richtext::TRichTextEditor(FrmInsertionCommentaire1);
  TX->setObjectName(QStringLiteral("TX"));
  richtext::TRichTextDocument& doc = TX->Document();
  doc.SetViewMode(0);
  doc.SetScrollBars(3);
  doc.SetZoomFactor(100);
  auto* frame = new QVBoxLayout(FrmInsertionCommentaire1);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(TX);
  Content()->addWidget(FrmInsertionCommentaire1);
  // FLoading is tested at the time of the signal, so only signals fired while a guard is alive are
  // suppressed.
  connect(&doc, &richtext::TRichTextDocument::Changed, this, [this] {
    if (!FLoading) emit TextChanged();
  });
  connect(&doc, &richtext::TRichTextDocument::PosChange, this, [this] {
    if (!FLoading) emit PosChanged();
  });
}

namespace {
// Marks the editor as changed by the program for the life of the object.
struct TProgramChange {
  // The destructor lowers the flag even when the guarded code throws.
  explicit TProgramChange(bool& flag) : Flag(flag) { Flag = true; }
  ~TProgramChange() { Flag = false; }
  bool& Flag;
};
} // namespace

void TFrmCommentaires::SetText(const QString& text) {
  const TProgramChange change(FLoading);
  richtext::TRichTextDocument& doc = TX->Document();
  doc.RichTextClear();
  // Text starting with "{\rtf" goes in as RTF; other non-empty text goes in as plain text; empty
  // text leaves the document just cleared.
  if (text.startsWith(QLatin1String("{\\rtf"))) doc.SetRTFSelText(text.toUtf8());
  else if (!text.isEmpty()) doc.SetText(text);
  // The caret goes to the top of the new comment.
  doc.SetSelStart(0);
  TX->viewport()->update();
}

QString TFrmCommentaires::Rtf() const {
  richtext::TRichTextDocument& doc = TX->Document();
  // An empty editor gives an empty string without touching the selection.
  if (doc.TextLength() == 0) return QString();
  // Selecting all to export moves the caret, which would otherwise be reported as a user move.
  const TProgramChange change(FLoading);
  const int start = doc.SelStart(), length = doc.SelLength();
  doc.SetSelStart(0);
  doc.SetSelLength(doc.TextLength());
  const QByteArray rtf = doc.RTFSelText();
  // The user's caret and selection are put back after the export.
  doc.SetSelStart(start);
  doc.SetSelLength(length);
  return QString::fromUtf8(rtf);
}

QString TFrmCommentaires::PlainText() const { return TX->Document().Text(); }

} // namespace zelvane::app
