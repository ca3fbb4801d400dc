#pragma once
// The comments window docked in the second side pane: a rich-text editor `TX` for the comment of
// the row under the cursor. The program puts a row's comment in with `SetText`, which never
// reports a change; what the user types is reported by `TextChanged`.
#include "main/shell/panes/SidePaneWindow.h"

namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::app {

class TFrmCommentaires : public TSidePaneWindow {
  Q_OBJECT
public:
  explicit TFrmCommentaires(QWidget* parent = nullptr);
  // The caption in the interface language.
  static QString CaptionText();

  // The text of a row: RTF when it starts like RTF, else plain text; empty clears the editor.
  void SetText(const QString& text);
  // The editor's whole content as RTF (empty when the editor is empty), and as plain text.
  QString Rtf() const;
  QString PlainText() const;

  QFrame* FrmInsertionCommentaire1;
  richtext::TRichTextEditor* TX;

signals:
  // The user changed the text (`TXChange`).
  void TextChanged();
  // The caret moved (`TXPosChange`).
  void PosChanged();

private:
  mutable bool FLoading = false; // the program, not the user, is changing the editor
};

} // namespace zelvane::app
