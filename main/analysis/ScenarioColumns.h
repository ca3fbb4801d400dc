#pragma once
// The scenario columns of the forecast book: scenario k (from 0) is sheet column 2k + 3 of the
// coded rows of COMPOS_CODES (activity components) and DECIS_CODES (general factors); a row takes
// part when its code cell holds a text and both cells concerned are unlocked. The titles are in the
// parameter book, four blocks of three rows from the row of 10010000700.
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

constexpr int kScenarioCount = 3;
// Sheet column of scenario k (from 0).
constexpr int ScenarioColumn(int k) { return 2 * k + 3; }

// Where the work is reported (lines and steps); empty members report nothing.
struct TScenarioProgress {
  std::function<void(const QString&)> AddStep;
  std::function<void()> Step;
};

// Copies scenario n onto scenario m (both from 1); false after an error (the box said so).
bool CopyComponentsScenario(sheet::TBook& book, int n, int m, const TScenarioProgress& progress = {});
bool CopyFactorsScenario(sheet::TBook& book, int n, int m, const TScenarioProgress& progress = {});

// Exchanges scenarios a and b (from 0): the columns of each range, the four title pairs.
bool SwapComponentsScenarios(sheet::TBook& book, int a, int b, const TScenarioProgress& progress = {});
bool SwapFactorsScenarios(sheet::TBook& book, int a, int b, const TScenarioProgress& progress = {});
void SwapScenarioTitles(sheet::TBook& params, int a, int b);

// A new order of the scenarios: position m shows the scenario that was at m = order[m]'s.
using TScenarioOrder = std::array<int, kScenarioCount>;
// The exchanges of positions that bring the columns into `order`, in the order to run them.
std::vector<std::pair<int, int>> OrderExchanges(const TScenarioOrder& order);
// Puts the forecast book's columns and the titles into `order`.
void ApplyScenarioOrder(sheet::TBook& forecast, sheet::TBook& params, const TScenarioOrder& order,
                        const TScenarioProgress& progress = {});

// Per target whose entries the copy would replace by another, the target and how many (an empty
// target cell, or one equal to the source's, is not counted); targets with none are left out.
std::vector<std::pair<int, int>> ReplacedByCopy(sheet::TBook& forecast, int source, const std::vector<int>& targets, bool components,
                                                bool factors);

// The copy of the dialog: source n onto each target, components then factors for each.
void CopyScenario(sheet::TBook& forecast, int source, const std::vector<int>& targets, bool components, bool factors,
                  const TScenarioProgress& progress = {});

} // namespace zelvane::analysis
