#pragma once
// The eleven graph kinds: template, range of the parameter book, menu Tag, captions, families, and
// whether a kind can be shown with the dossier's modules and display mode.
#include <QString>

namespace zelvane::graphs {

constexpr int kGraphKindCount = 11;

struct TGraphKindInfo {
  int Kind;
  const char* Caption;  // the choice dialog's caption
  const char* Template; // file of the charts folder
  const char* Range;    // name in the parameter book
  int Tag;              // menu and choice Tag
};

// Nullptr outside 1..11.
const TGraphKindInfo* GraphKindInfo(int kind);
// The kind of a menu or check-box Tag; 0 for any other Tag.
int GraphKindFromTag(int tag);
// -1 outside 1..11.
int GraphTagOfKind(int kind);

bool IsLineKind(int kind);     // 1, 6, 7, 8, 9, 10
bool IsForecastKind(int kind); // 1, 2, 6..11
bool IsTreasuryKind(int kind); // 6..11
bool IsBalanceKind(int kind);  // 4, 5

// Kinds 1 and 2 need the forecast, 6 to 11 the treasury module, both with the forecast shown
// (display mode other than 2); 3, 4 and 5 are always available.
bool IsGraphAvailable(int kind, bool forecastModule, bool treasuryModule, int displayMode);

// Which kind-dependent tool-bar controls a load shows.
struct TKindControls {
  bool PercentButton = false; // "%" for 3, 4, 5
  bool MassesEnabled = false; // 4, 5
  bool Traits = false;        // the line kinds
  bool ThreeD = false;        // 2, 3, 4, 5 (the window keeps the button hidden)
  bool Scenario = false;      // 1
  bool RampUp = false;        // 6..11
};
TKindControls KindControls(int kind);

// Periods a graph shows: 3 with the history or the forecast masked (display mode 1 or 2), else 6.
int PeriodCount(int displayMode);

} // namespace zelvane::graphs
