#include "platform/ui/FnpNumericEdit.h"

#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace zelvane::ui {

TFnpNumericEdit::TFnpNumericEdit(QWidget* parent, int decimals)
    : QLineEdit(parent), FRules(text::FormatSettings().DecimalSeparator, decimals) {
  setAlignment(Qt::AlignRight);
  setFixedWidth(73);
  setText(FRules.Text());
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (FRules.MinValue <= Value() && Value() <= FRules.MaxValue) emit ValidChange();
  });
}

void TFnpNumericEdit::SetDecimals(int decimals) {
  Load();
  FRules.SetDecimals(decimals);
  const QSignalBlocker block(this);
  setText(FRules.Text());
}

double TFnpNumericEdit::Value() const {
  TNumericEditRules rules(FRules.DecimalSeparator(), FRules.Decimals());
  rules.SetText(text());
  return rules.Value();
}

void TFnpNumericEdit::SetValue(double value) {
  const QString t = FRules.Format(value);
  if (t != text()) setText(t);
}

void TFnpNumericEdit::Load() {
  FRules.SetText(text());
  if (hasSelectedText()) FRules.SetSelection(selectionStart(), int(selectedText().size()));
  else FRules.SetCaret(cursorPosition());
}

void TFnpNumericEdit::Store() {
  if (FRules.Text() != text()) setText(FRules.Text());
  setCursorPosition(FRules.Caret());
}

void TFnpNumericEdit::keyPressEvent(QKeyEvent* e) {
  if (isReadOnly()) return QLineEdit::keyPressEvent(e);
  if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) return QLineEdit::keyPressEvent(e);
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return e->ignore(); // the dialog's keys
  if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Tab ||
      key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
    return QLineEdit::keyPressEvent(e);
  Load();
  if (e->matches(QKeySequence::Paste)) FRules.Paste(QApplication::clipboard()->text());
  else if (e->matches(QKeySequence::Cut)) {
    if (hasSelectedText()) QApplication::clipboard()->setText(selectedText());
    FRules.DeleteSelection();
  } else if (key == Qt::Key_Backspace) FRules.Backspace();
  else if (key == Qt::Key_Delete) FRules.Delete();
  else if (!e->text().isEmpty() && !(e->modifiers() & Qt::ControlModifier)) {
    // The keypad's decimal key types the separator, whatever it shows.
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    for (QChar c : e->text()) FRules.KeyChar(keypad && (c == QLatin1Char('.') || c == QLatin1Char(',')) ? FRules.DecimalSeparator() : c);
  } else return QLineEdit::keyPressEvent(e);
  Store();
}

void TFnpNumericEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (FRules.MinValue != FRules.MaxValue && (Value() < FRules.MinValue || Value() > FRules.MaxValue)) emit InvalidEntry();
}

} // namespace zelvane::ui
