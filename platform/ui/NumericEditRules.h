#pragma once
// The typing rules of the fixed-decimals numeric edit, without a display: the text always shows
// the number with `Decimals` decimals; digits fill the integer part, the separator jumps to the
// decimals, decimals are overwritten in place, "-" toggles the sign, deletions shift digits.
#include <QChar>
#include <QString>

namespace zelvane::ui {

class TNumericEditRules {
public:
  explicit TNumericEditRules(QChar decimalSeparator = QLatin1Char(','), int decimals = 2);

  QChar DecimalSeparator() const { return FSeparator; }
  int Decimals() const { return FDecimals; }
  // 0..9; the current value is reformatted.
  void SetDecimals(int decimals);
  double MinValue = 0, MaxValue = 0;

  const QString& Text() const { return FText; }
  // The text as typed elsewhere (no reformatting); the caret goes to the end.
  void SetText(const QString& text);
  int Caret() const { return FCaret; }
  int SelStart() const { return FSelStart; }
  int SelLength() const { return FSelLength; }
  void SetSelection(int start, int length);
  void SetCaret(int caret) { SetSelection(caret, 0); }

  double Value() const;
  void SetValue(double value);
  QString Format(double value) const;
  bool InRange() const { return Value() >= MinValue && Value() <= MaxValue; }

  // A typed character; false when it was refused or consumed without a change of text.
  bool KeyChar(QChar c);
  void Backspace();
  void Delete();
  // Nothing without a selection; else one backspace per selected character from its end.
  void DeleteSelection();
  // Pasted text: the selection goes, then each character is typed.
  void Paste(const QString& text);

private:
  void DeleteAt(int n, bool forward);

  QChar FSeparator;
  int FDecimals;
  QString FText;
  int FCaret = 0, FSelStart = 0, FSelLength = 0;
};

} // namespace zelvane::ui
