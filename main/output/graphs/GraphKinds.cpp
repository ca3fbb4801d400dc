/*
 * Maps each graph kind 1 to 11 to its caption, template file, parameter range and menu tag through
 * one constant table, and derives from the kind number alone its families, its availability and
 * the tool-bar controls it shows. GraphKindInfo indexes the table by kind - 1, GraphKindFromTag
 * searches it by tag, and the other functions only test the kind's number.
 */
#include "main/output/graphs/GraphKinds.h"

namespace zelvane::graphs {

namespace {

// Row i must hold kind i + 1, since GraphKindInfo indexes by kind - 1; the tags are all distinct,
// so a tag finds at most one row.
constexpr TGraphKindInfo kKinds[kGraphKindCount] = {
    {1, "Seuil de rentabilité", "sr1.vtc", "fiSdr2", 0},
    {2, "Structure des coûts", "couts.vtc", "fiCouts", 10},
    {3, "Structure des marges", "marges.vtc", "fiMarges", 20},
    {4, "Bilans en grandes masses", "BilansMasses.vtc", "fiBilansMasses", 120},
    {5, "Structure détaillée des bilans", "bilans.vtc", "fiStructBilans", 30},
    {6, "Trésorerie d'exploitation", "TresExpl.vtc", "fiTresExpl", 90},
    {7, "Trésorerie Générale", "TresGen.vtc", "fiTresGen", 60},
    {8, "Frais financiers", "TresFF.vtc", "fiTresFF", 100},
    {9, "Profil du BFR", "TresBfr.vtc", "fiTresBfr", 70},
    {10, "Divers niveaux de résultats cumulés", "TresDiv.vtc", "fiTresDiv", 80},
    {11, "Evolution mensuelle des bilans", "TresBilan.vtc", "fiTresBilan", 110},
};

} // namespace

const TGraphKindInfo* GraphKindInfo(int kind) { return kind >= 1 && kind <= kGraphKindCount ? &kKinds[kind - 1] : nullptr; }

// Tag 0 gives kind 1; a tag the table lacks gives 0.
int GraphKindFromTag(int tag) {
  for (const TGraphKindInfo& k : kKinds)
    if (k.Tag == tag) return k.Kind;
  return 0;
}

int GraphTagOfKind(int kind) {
  const TGraphKindInfo* info = GraphKindInfo(kind);
  return info ? info->Tag : -1;
}

bool IsLineKind(int kind) { return kind == 1 || (kind >= 6 && kind <= 10); }
bool IsForecastKind(int kind) { return kind == 1 || kind == 2 || IsTreasuryKind(kind); }
bool IsTreasuryKind(int kind) { return kind >= 6 && kind <= 11; }
bool IsBalanceKind(int kind) { return kind == 4 || kind == 5; }

bool IsGraphAvailable(int kind, bool forecastModule, bool treasuryModule, int displayMode) {
  // Kinds 1 and 2 need the forecast module, and display mode 2 hides them.
  if (kind == 1 || kind == 2) return forecastModule && displayMode != 2;
  if (IsTreasuryKind(kind)) return treasuryModule && displayMode != 2;
  // Kinds 3 to 5 are available with any modules and mode; numbers outside 1 to 11 are never
  // available.
  return kind >= 3 && kind <= 5;
}

TKindControls KindControls(int kind) {
  TKindControls c;
  c.PercentButton = kind >= 3 && kind <= 5;
  c.MassesEnabled = IsBalanceKind(kind);
  c.Traits = IsLineKind(kind);
  c.ThreeD = kind >= 2 && kind <= 5;
  c.Scenario = kind == 1;
  c.RampUp = IsTreasuryKind(kind);
  return c;
}

// Example: display mode 0 shows 6 periods, and modes 1 and 2 show 3.
int PeriodCount(int displayMode) { return displayMode == 1 || displayMode == 2 ? 3 : 6; }

} // namespace zelvane::graphs
