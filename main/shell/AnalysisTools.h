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
};

// The one table; its entries start as the defaults.
IAnalysisTools& AnalysisTools();

} // namespace zelvane::app
