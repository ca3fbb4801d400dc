#include "main/shell/AnalysisTools.h"

#include "main/shell/messages/DebugTrace.h"

namespace zelvane::app {

IAnalysisTools& AnalysisTools() {
  static IAnalysisTools tools{
      .RunCommand = [](const QString&) { return false; },
      .FitColumns = [](TMDIChildForm&) { DebugTrace(QStringLiteral("column fitting comes with the analysis tools")); },
      .FitAnnualView = [](sheet::view::TBookView&) { DebugTrace(QStringLiteral("column fitting comes with the analysis tools")); },
  };
  return tools;
}

} // namespace zelvane::app
