/*
 * Keeps the print dialog's element list as plain data. Build fills it in a fixed order from the
 * enabled modules and the dossier mode, and restores ticks from the selection remembered for the
 * program's lifetime. The tick operations all skip group buttons, whose Tag holds a group number
 * rather than a MakeTag value. Remember writes the current ticks back for the next Build.
 */
#include "main/output/print/ElementList.h"

#include "shared/LanguageLibrary.h"

namespace zelvane::print {

// A function-local static: it is created empty on first use and kept until the program exits.
std::set<unsigned>& RememberedSelection() {
  static std::set<unsigned> tags;
  return tags;
}

// Only the three groups have codes; egNone or any other value gives an empty set.
std::set<int> GroupCodes(int group) {
  switch (group) {
  case egAnnual: return {ecComponents, ecFactors, ecIncome, ecBalance, ecFunding, ecRatios, ecCashFlow};
  case egTreasury: return {ecTreasuryOp, ecTreasuryNonOp, ecTreasurySummary, ecSeasonality};
  case egValuation: return {ecValuation};
  default: return {};
  }
}

void TElementList::Build(const TListInputs& in) {
  FItems.clear();
  const auto& remembered = RememberedSelection();
  // The returned pointer into FItems is used at once, before the next push_back can move the
  // elements.
  auto element = [&](int code, const QString& caption, int group, int sheet = 0) {
    TPrintElement e;
    e.Tag = MakeTag(code, sheet);
    e.Caption = caption;
    e.Group = group;
    // Ticks are restored by exact tag, so a valuation element is re-ticked only when its sheet
    // number matches the remembered one.
    e.Ticked = remembered.count(e.Tag) > 0;
    FItems.push_back(e);
    return &FItems.back();
  };
  auto language = [](int id) { return shared::LoadLanguageString(id); };
  auto button = [&](const QString& caption, int group) {
    TPrintElement e;
    e.Button = true;
    // A button's Tag is its group number, and every tag query skips buttons, so it never collides
    // with an element's tag.
    e.Tag = unsigned(group);
    e.Caption = caption;
    e.Group = group;
    FItems.push_back(e);
    return &FItems.back();
  };
  // Mode 2 (history only) hides the forecast elements, and mode 1 (forecast only) hides the
  // history ones.
  const bool notHistoryOnly = in.DossierMode != 2, notForecastOnly = in.DossierMode != 1;
  element(ecIdentity, language(2607), egNone);
  element(ecSummary, language(5651), egNone);
  if (in.HistoryModule && notForecastOnly) {
    element(ecHistory, language(5652), egNone);
    if (in.AnnexesVisible) {
      // Annexes sits indented under History, with a gap before the next group.
      TPrintElement* annexes = element(ecAnnexes, language(6106), egNone);
      annexes->Indent = 20;
      annexes->GapAfter = 10;
    }
  }
  button(language(5653), egAnnual);
  if (in.ForecastModule && notHistoryOnly) {
    element(ecComponents, language(1306), egAnnual);
    element(ecFactors, language(1307), egAnnual);
  }
  // These annual elements are listed whatever the modules and mode.
  element(ecIncome, language(5654), egAnnual);
  element(ecBalance, language(5655), egAnnual);
  element(ecFunding, language(5656), egAnnual);
  element(ecCashFlow, shared::LanguageText(7505, "Tableau des flux de trésorerie"), egAnnual);
  element(ecRatios, language(5850), egAnnual);
  if (in.ForecastModule && notHistoryOnly) {
    // The treasury group depends on ForecastModule and the mode; TreasuryModule is not read here.
    button(language(3207), egTreasury)->GapAfter = 10;
    element(ecTreasuryOp, language(5657), egTreasury);
    element(ecTreasuryNonOp, language(5658), egTreasury);
    element(ecTreasurySummary, language(5659), egTreasury);
    element(ecSeasonality, language(2606), egTreasury);
  }
  if (in.ValuationModule) {
    button(shared::LanguageText(7506, "Evaluation"), egValuation);
    // One element per valuation row, each with its sheet in the high word: sheet 2 gives
    // MakeTag(21, 2) = 0x20015.
    if (in.ValuationWindowOpen)
      for (const auto& [sheet, caption] : in.ValuationRows) element(ecValuation, caption, egValuation, sheet);
  }
}

// With duplicate tags, any ticked copy gives 1 whatever the order; 2 comes back only when every
// copy is unticked.
int TElementList::WhatIsThisTag(unsigned tag) const {
  int result = 0;
  for (const TPrintElement& e : FItems)
    if (!e.Button && e.Tag == tag) {
      if (e.Ticked) return 1;
      result = 2;
    }
  return result;
}

// Matching is by code only, so every valuation sheet (code 21) changes together.
void TElementList::CheckThem(const std::set<int>& codes, bool ticked) {
  for (TPrintElement& e : FItems)
    if (!e.Button && codes.count(TagCode(e.Tag))) e.Ticked = ticked;
}

// One ticked element in the group clears them all; none ticked ticks them all. An empty group
// changes nothing.
void TElementList::ToggleGroup(int group) {
  bool any = false;
  for (const TPrintElement& e : FItems)
    if (!e.Button && e.Group == group && e.Ticked) any = true;
  for (TPrintElement& e : FItems)
    if (!e.Button && e.Group == group) e.Ticked = !any;
}

void TElementList::SetAll(bool ticked) {
  for (TPrintElement& e : FItems)
    if (!e.Button) e.Ticked = ticked;
}

// Buttons are ignored; on an empty list both this and AnyUnticked return false.
bool TElementList::AnyTicked() const {
  for (const TPrintElement& e : FItems)
    if (!e.Button && e.Ticked) return true;
  return false;
}

bool TElementList::AnyUnticked() const {
  for (const TPrintElement& e : FItems)
    if (!e.Button && !e.Ticked) return true;
  return false;
}

bool TElementList::IsValuationSheetChecked(int sheet) const { return WhatIsThisTag(MakeTag(ecValuation, sheet)) == 1; }

std::set<unsigned> TElementList::TickedTags() const {
  std::set<unsigned> tags;
  for (const TPrintElement& e : FItems)
    if (!e.Button && e.Ticked) tags.insert(e.Tag);
  return tags;
}

// The remembered set is replaced, not merged, so ticks absent from this list are forgotten.
void TElementList::Remember() const { RememberedSelection() = TickedTags(); }

} // namespace zelvane::print
