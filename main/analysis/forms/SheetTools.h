#pragma once
// Small sheet tools of the current document window: "Détruire nom de champs" (defined names) and
// "Entrée entière" (the whole entry of the active cell).
#include "main/shell/ZelvaneForm.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis::forms {

class TNamesForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  TNamesForm(QWidget* owner, sheet::TBook* book);
  void btDetruireClick();
  void SetAllChecked(bool on);
  void SortAlpha();
  QListWidget* CheckListBox1() const { return FList; }
  QPlainTextEdit* Memo1() const { return FMemo; }

private:
  sheet::TBook* FBook;
  QListWidget* FList;
  QPlainTextEdit* FMemo;
};

class TEntreeEntiereDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  // The active cell of the current document window (editor and "O&k" off without one).
  explicit TEntreeEntiereDlg(QWidget* owner);
  void Traduire() override;
  // Through the typing rules of the cell; false (with their message) when they refuse it.
  bool btOkClick();
  QLineEdit* Memo1() const { return FMemo; }

private:
  QLineEdit* FMemo;
  QPushButton* FOk;
};

} // namespace zelvane::analysis::forms
