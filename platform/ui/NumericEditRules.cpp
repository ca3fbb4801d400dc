#include "platform/ui/NumericEditRules.h"

#include <algorithm>

namespace zelvane::ui {

TNumericEditRules::TNumericEditRules(QChar decimalSeparator, int decimals)
    : FSeparator(decimalSeparator), FDecimals(std::clamp(decimals, 0, 9)) {
  SetValue(0);
}

void TNumericEditRules::SetDecimals(int decimals) {
  const double v = Value();
  FDecimals = std::clamp(decimals, 0, 9);
  SetValue(v);
}

void TNumericEditRules::SetText(const QString& text) {
  FText = text;
  SetCaret(int(FText.size()));
}

void TNumericEditRules::SetSelection(int start, int length) {
  FSelStart = std::clamp(start, 0, int(FText.size()));
  FSelLength = std::clamp(length, 0, int(FText.size()) - FSelStart);
  FCaret = FSelStart + FSelLength;
}

QString TNumericEditRules::Format(double value) const {
  QString t = QString::number(value, 'f', FDecimals);
  if (t.startsWith(QLatin1Char('-')) && t.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty()) t.remove(0, 1);
  return t.replace(QLatin1Char('.'), FSeparator);
}

double TNumericEditRules::Value() const {
  QString t = FText;
  t.replace(FSeparator, QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : 0;
}

void TNumericEditRules::SetValue(double value) {
  const QString t = Format(value);
  if (t != FText) SetText(t);
}

void TNumericEditRules::DeleteAt(int n, bool forward) {
  const int L = int(FText.size());
  if (n <= 0 || n > L) return;
  const bool negative = FText.startsWith(QLatin1Char('-'));
  const int intLength = FDecimals > 0 ? L - FDecimals - 1 : L; // with the sign
  if (FDecimals > 0 && n > L - FDecimals) { // a decimal: the others shift left
    FText.remove(n - 1, 1);
    FText.append(QLatin1Char('0'));
    FCaret = n - 1;
  } else if (FDecimals > 0 && n == L - FDecimals) { // the separator stays
    FCaret = forward ? n : n - 1;
  } else if (negative && n == 2 && intLength == 2) {
    FText.replace(1, 1, QLatin1Char('0'));
    FCaret = 1;
  } else if (!negative && n == 1 && intLength == 1) {
    FText.replace(0, 1, QLatin1Char('0'));
    FCaret = 1;
  } else {
    FText.remove(n - 1, 1);
    FCaret = n - 1;
  }
  FSelStart = FCaret;
  FSelLength = 0;
}

void TNumericEditRules::Backspace() {
  if (FSelLength > 0) DeleteSelection();
  else DeleteAt(FCaret, false);
}

void TNumericEditRules::Delete() {
  if (FSelLength > 0) DeleteSelection();
  else DeleteAt(FCaret + 1, true);
}

void TNumericEditRules::DeleteSelection() {
  if (FSelLength <= 0) return;
  const int count = FSelLength;
  SetCaret(FSelStart + count);
  for (int i = 0; i < count; ++i) DeleteAt(FCaret, false);
}

bool TNumericEditRules::KeyChar(QChar c) {
  const bool backspace = c == QChar(8);
  if (c == FSeparator) SetCaret(FCaret);
  else if (!backspace) DeleteSelection();
  if (!(c.isDigit() || c == QLatin1Char('-') || backspace || c == FSeparator)) return false;
  if (c == QLatin1Char('0') && FCaret == 0) return false;
  if (c == FSeparator && FDecimals == 0) return false;
  int L = int(FText.size());
  if (c == QLatin1Char('-')) {
    if (MinValue >= 0) return false;
    if (FText.startsWith(QLatin1Char('-'))) {
      FText.remove(0, 1);
      SetCaret(std::max(0, FCaret - 1));
    } else {
      FText.prepend(QLatin1Char('-'));
      SetCaret(FCaret + 1);
    }
    return true;
  }
  if (FCaret == L && FDecimals > 0 && !backspace && c != FSeparator) return false;
  if (c == FSeparator) {
    SetCaret(L - FDecimals);
    return false;
  }
  if (FText.startsWith(QLatin1Char('-')) && FCaret == 0) SetCaret(1);
  if (backspace) {
    Backspace();
    return true;
  }
  L = int(FText.size());
  if (FDecimals > 0) {
    if (FText.startsWith(QLatin1String("-0")) && FCaret <= 2) {
      FText.replace(0, 2, QLatin1Char('-') + QString(c));
      SetCaret(2);
    } else if (FText.startsWith(QLatin1Char('0')) && FCaret <= 1) {
      FText.replace(0, 1, c);
      SetCaret(1);
    } else if (FCaret <= L - FDecimals - 1) {
      FText.insert(FCaret, c);
      SetCaret(FCaret + 1);
    } else {
      FText.replace(FCaret, 1, c);
      SetCaret(FCaret + 1);
    }
  } else if (FText.startsWith(QLatin1String("-0")) && FCaret <= 2) {
    FText = QLatin1Char('-') + QString(c) + FText.mid(2);
    SetCaret(1);
  } else if (FText.startsWith(QLatin1Char('0')) && FCaret <= 1) {
    FText.replace(0, 1, c);
    SetCaret(1);
  } else {
    FText.insert(FCaret, c);
    SetCaret(FCaret + 1);
  }
  return true;
}

void TNumericEditRules::Paste(const QString& text) {
  DeleteSelection();
  for (QChar c : text) KeyChar(c);
}

} // namespace zelvane::ui
