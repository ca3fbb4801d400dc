#pragma once
// The parts of the report that the "Génération" dialog offers and remembers: 24 choices by check-box
// tag kept for the whole run, which tags exist for the open dossier, and the radio and group rules.
#include <array>
#include <vector>

namespace zelvane::reports {

// Tags of the parts, in the order they are written.
enum TReportTag : int { rtHistory = 5, rtComponents = 7, rtGeneralFactors = 9, rtValuation = 21 };
constexpr int kReportTags[] = {rtHistory, rtComponents, rtGeneralFactors, rtValuation};

// What decides which check boxes exist.
struct TReportModules {
  bool History = false, HistoryMasked = false;
  bool Forecast = false, ForecastMasked = false;
  bool Valuation = false;
};

enum class TReportRadio { Historique, Annuels, Evaluation, Tout };

class TReportChoices {
public:
  static constexpr int kCount = 24;
  TReportChoices() { FChecked.fill(true); }

  // The check boxes of the open dossier.
  void Arrange(const TReportModules& modules);
  bool Exists(int tag) const;
  std::vector<int> ExistingTags() const;
  bool Checked(int tag) const { return tag >= 1 && tag <= kCount && FChecked[tag - 1]; }
  void SetChecked(int tag, bool on);
  // 1 when the box exists and is checked, 2 when it exists unchecked, 0 when it does not exist.
  int WhatIsThisTag(int tag) const;
  void Radio(TReportRadio radio);
  void CheckAll(bool on); // the existing boxes
  // The group button: the first click unchecks the group's boxes, the next checks them.
  void ToggleGroup(int group); // 0 history, 1 annual tables, 2 valuation
  static std::vector<int> GroupTags(int group);
  bool AnyChecked() const;
  bool AnyUnchecked() const;
  // Every remembered choice on (a dossier was opened).
  void SelectAll() { FChecked.fill(true); }

private:
  std::array<bool, kCount> FChecked{};
  std::array<bool, kCount> FExists{};
  std::array<bool, 3> FGroupUnchecks{true, true, true};
};

// The choices of the program's run.
TReportChoices& ReportChoices();

} // namespace zelvane::reports
