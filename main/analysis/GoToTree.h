#pragma once
// The entries of the go-to tree, read from the books: the fixed first entry, the titled rows of the
// five model books (three levels marked in the first column of each book's title range), the
// valuation titles, then the mosaic, the statistics view and the graphs.
#include "main/shell/AnalysisTools.h"

#include <vector>

namespace zelvane::analysis {

// Entry types of the items that are not workbook titles.
enum TGoToType { gtNone = 0, gtMosaic = 1, gtStatistics = 2, gtGraphs = 3, gtValuation = 4 };

struct TGoToEntry {
  app::TTreeTitle Title;
  int Parent = -1; // index of the parent entry, -1 at the top
};

// In tree order (a parent before its children). `statisticsLoaded` adds "QEV".
std::vector<TGoToEntry> GoToEntries(bool statisticsLoaded);

// The entries of one kind's title range under a top entry at index `top` (appended to `out`).
void AppendTitleRows(int kind, std::vector<TGoToEntry>& out);

} // namespace zelvane::analysis
