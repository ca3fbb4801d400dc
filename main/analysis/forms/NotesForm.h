#pragma once
// "Saisissez une note pour la cellule courante": the note of the active cell of the current
// document window, the previous and next note of its column. Notes live in the dossier's store.
#include "main/shell/ZelvaneForm.h"

class QComboBox;
class QFontComboBox;
class QPlainTextEdit;
class QToolButton;

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis::forms {

class TNotesForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TNotesForm(QWidget* owner);
  ~TNotesForm() override;
  static TNotesForm* Instance();
  static TNotesForm* ShowWindow(QWidget* owner);

  void Traduire() override;
  // Shows the note without storing it back; the clear button follows the text.
  void SetNoteText(const QString& text);
  // The note of the current document's active cell (the editor is off on a cell without codes).
  void FollowActiveCell();
  void Memo1Change();
  void tbClearClick();
  void tbUpClick();
  void tbDownClick();

  QPlainTextEdit* Memo1() const { return FMemo; }
  QToolButton* tbClear() const { return FClear; }

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  void Step(int step);

  QPlainTextEdit* FMemo;
  QToolButton *FClear, *FUp, *FDown, *FPrint;
  QComboBox* FSize;
  QFontComboBox* FFont;
};

} // namespace zelvane::analysis::forms
