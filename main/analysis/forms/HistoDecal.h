#pragma once
// The shift or permutation of the history years: one list per column (N-2, N-1, N) offering the
// workbook's years or a new closing date.
#include "main/analysis/YearShift.h"
#include "main/shell/ZelvaneForm.h"

#include <array>

class QComboBox;

namespace zelvane::analysis::forms {

class THistoDecal : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit THistoDecal(QWidget* parent = nullptr, TYearShiftHooks hooks = {});

  void btRetablirClick();
  void Button4Click(); // towards N-2
  void Button3Click(); // towards N
  void Button1Click();
  TYearChoices Choices() const;
  QComboBox* List(int k) const { return FLists[std::size_t(k)]; }

private:
  void Show(const TYearChoices& choices);
  int ClosingRow() const;

  TYearShiftHooks FHooks;
  std::array<QComboBox*, 3> FLists{};
};

} // namespace zelvane::analysis::forms
