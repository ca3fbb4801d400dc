#pragma once
// A single-line edit of a number with a fixed number of decimals that keeps its shape while the
// user types (rules in TNumericEditRules).
#include "platform/ui/NumericEditRules.h"

#include <QLineEdit>

namespace zelvane::ui {

class TFnpNumericEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TFnpNumericEdit(QWidget* parent = nullptr, int decimals = 2);

  static QString Version() { return QStringLiteral("1.00.08"); }
  int Decimals() const { return FRules.Decimals(); }
  void SetDecimals(int decimals);
  double MinValue() const { return FRules.MinValue; }
  double MaxValue() const { return FRules.MaxValue; }
  void SetMinValue(double v) { FRules.MinValue = v; }
  void SetMaxValue(double v) { FRules.MaxValue = v; }
  double Value() const;
  void SetValue(double value);

signals:
  // After each change whose value lies within [MinValue, MaxValue].
  void ValidChange();
  // On leaving the control when MinValue differs from MaxValue and the value is outside.
  void InvalidEntry();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

private:
  void Load();
  void Store();

  TNumericEditRules FRules;
};

} // namespace zelvane::ui
