/*
 * Keeps one set of report check-box states for the whole run, held in 24 slots indexed by tag
 * minus one. Arrange decides which of the four part tags exist from the dossier's modules. The
 * queries and bulk changes (ExistingTags, CheckAll, AnyChecked, AnyUnchecked) act only on existing
 * tags, while SetChecked and Radio write any tag in range. Checked states are not touched by
 * Arrange, so they carry over from one dossier to the next unless SelectAll sets them all.
 */
#include "main/output/reports/ReportChoices.h"

namespace zelvane::reports {

void TReportChoices::Arrange(const TReportModules& m) {
  FExists.fill(false);
  FExists[rtHistory - 1] = m.History && !m.HistoryMasked;
  // Components and general factors share one condition, so they always exist together.
  FExists[rtComponents - 1] = FExists[rtGeneralFactors - 1] = m.Forecast && !m.ForecastMasked;
  FExists[rtValuation - 1] = m.Valuation;
  // Every group flag is reset to true, so the next ToggleGroup on any group unchecks it.
  FGroupUnchecks.fill(true);
}

// A tag outside 1..24, such as 0 or 25, is false without indexing the array.
bool TReportChoices::Exists(int tag) const { return tag >= 1 && tag <= kCount && FExists[tag - 1]; }

std::vector<int> TReportChoices::ExistingTags() const {
  std::vector<int> tags;
  // The order follows kReportTags, which is the writing order 5, 7, 9, 21.
  for (int tag : kReportTags)
    if (Exists(tag)) tags.push_back(tag);
  return tags;
}

void TReportChoices::SetChecked(int tag, bool on) {
  if (tag >= 1 && tag <= kCount) FChecked[tag - 1] = on;
}

int TReportChoices::WhatIsThisTag(int tag) const {
  if (!Exists(tag)) return 0;
  return Checked(tag) ? 1 : 2;
}

void TReportChoices::Radio(TReportRadio radio) {
  auto set = [&](bool h, bool c, bool f, bool v) {
    SetChecked(rtHistory, h);
    SetChecked(rtComponents, c);
    SetChecked(rtGeneralFactors, f);
    SetChecked(rtValuation, v);
  };
  switch (radio) {
  case TReportRadio::Historique: set(true, false, false, false); break;
  case TReportRadio::Annuels: set(false, true, true, false); break;
  case TReportRadio::Evaluation: set(false, false, false, true); break;
  case TReportRadio::Tout: set(true, true, true, true); break;
  }
}

void TReportChoices::CheckAll(bool on) {
  for (int tag : ExistingTags()) SetChecked(tag, on);
}

std::vector<int> TReportChoices::GroupTags(int group) {
  switch (group) {
  case 0: return {rtHistory};
  case 1: return {rtComponents, rtGeneralFactors};
  case 2: return {rtValuation};
  default: return {};
  }
}

void TReportChoices::ToggleGroup(int group) {
  if (group < 0 || group > 2) return;
  // With the flag true, on is false, so the boxes are unchecked and the flag turns false; the next
  // click checks them again.
  const bool on = !FGroupUnchecks[group];
  for (int tag : GroupTags(group))
    if (Exists(tag)) SetChecked(tag, on);
  FGroupUnchecks[group] = !FGroupUnchecks[group];
}

bool TReportChoices::AnyChecked() const {
  for (int tag : ExistingTags())
    if (Checked(tag)) return true;
  return false;
}

bool TReportChoices::AnyUnchecked() const {
  for (int tag : ExistingTags())
    if (!Checked(tag)) return true;
  return false;
}

// A function-local static, built on the first call and shared by every caller afterwards.
TReportChoices& ReportChoices() {
  static TReportChoices choices;
  return choices;
}

} // namespace zelvane::reports
