#pragma once
// The element list of the print dialog, kept as data: one entry per printable element with its
// 32-bit tag (low word the code, high word the valuation sheet) and one per group button.
#include <QString>

#include <set>
#include <vector>

namespace zelvane::print {

enum TElementCode : int {
  ecIdentity = 1, ecSummary = 3, ecHistory = 5, ecComponents = 7, ecFactors = 9, ecIncome = 11, ecBalance = 12,
  ecFunding = 13, ecRatios = 14, ecTreasuryOp = 16, ecTreasuryNonOp = 17, ecTreasurySummary = 18, ecSeasonality = 19,
  ecAnnexes = 20, ecValuation = 21, ecCashFlow = 22,
};
enum TElementGroup : int { egNone = 0, egAnnual = 1, egTreasury = 2, egValuation = 3 };

inline constexpr unsigned MakeTag(int code, int sheet = 0) { return unsigned(code & 0xFFFF) | (unsigned(sheet) << 16); }
inline constexpr int TagCode(unsigned tag) { return int(tag & 0xFFFF); }

struct TPrintElement {
  bool Button = false; // a group button (Tag holds the group)
  unsigned Tag = 0;
  QString Caption;
  int Group = egNone;
  int Indent = 0;       // pixels
  int GapAfter = 0;     // the extra group gap after the line
  bool Ticked = false;
};

// What decides which elements the list holds.
struct TListInputs {
  bool HistoryModule = false, ForecastModule = false, TreasuryModule = false, ValuationModule = false;
  int DossierMode = 0;           // 0 history and forecast, 1 forecast only, 2 history only
  bool AnnexesVisible = false;   // the row of "AnnexesTitre" is not hidden
  bool ValuationWindowOpen = false;
  // Valuation elements (sheet, caption), in order.
  std::vector<std::pair<int, QString>> ValuationRows;
};

// The tags ticked when the dialog last closed, for the life of the program.
std::set<unsigned>& RememberedSelection();

class TElementList {
public:
  void Build(const TListInputs& inputs);
  const std::vector<TPrintElement>& Items() const { return FItems; }
  std::vector<TPrintElement>& Items() { return FItems; }

  // 1 the element with exactly this tag is ticked, 2 present and not ticked, 0 absent.
  int WhatIsThisTag(unsigned tag) const;
  // Ticks or clears every element whose code is in the set.
  void CheckThem(const std::set<int>& codes, bool ticked);
  // A group button: clears its elements when one is ticked, ticks them all otherwise.
  void ToggleGroup(int group);
  void SetAll(bool ticked);
  bool AnyTicked() const;
  bool AnyUnticked() const;
  bool IsValuationSheetChecked(int sheet) const;
  // Refills RememberedSelection with the ticked tags.
  void Remember() const;
  // The ticked elements' codes (the run's `--elements`).
  std::set<unsigned> TickedTags() const;

private:
  std::vector<TPrintElement> FItems;
};

// The codes of a group.
std::set<int> GroupCodes(int group);

} // namespace zelvane::print
