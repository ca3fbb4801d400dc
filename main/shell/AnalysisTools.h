#pragma once
// What the shell asks of the analysis tools (dossier dialogs, masking, column fitting, valuation
// routines). The program fills the table at start-up; until an entry is filled, its default leaves a
// line in the debug trace, so the shell never links the tools.
#include <QString>

#include <functional>

namespace zelvane::app {

struct IAnalysisTools {
  // A command of the menus and bars by item name: true when the tools took it.
  std::function<bool(const QString& name)> RunCommand;
  // Row masking of every workbook after a recalculation.
  std::function<void()> ApplyRowMasking;
  // Row heights of the valuation sheets.
  std::function<void()> ApplyEvaluationRowHeights;
  // Column fitting of the document window of a kind.
  std::function<void(int kind)> FitColumns;
  // The fitting width: the printer's page width during a print run, else `defaultWidth`.
  std::function<int(int defaultWidth)> GetFitWidth;
};

// The one table; its entries start as the defaults.
IAnalysisTools& AnalysisTools();

} // namespace zelvane::app
