#include "main/shell/AnalysisTools.h"

#include "main/shell/messages/DebugTrace.h"

namespace zelvane::app {

IAnalysisTools& AnalysisTools() {
  static IAnalysisTools tools{
      .RunCommand = [](const QString&) { return false; },
      .ApplyRowMasking = [] { DebugTrace(QStringLiteral("not available yet: ApplyRowMasking")); },
      .ApplyEvaluationRowHeights = [] { DebugTrace(QStringLiteral("not available yet: ApplyEvaluationRowHeights")); },
      .FitColumns = [](int kind) { DebugTrace(QStringLiteral("not available yet: FitColumns %1").arg(kind)); },
      .GetFitWidth =
          [](int defaultWidth) {
            DebugTrace(QStringLiteral("not available yet: GetFitWidth"));
            return defaultWidth;
          },
  };
  return tools;
}

} // namespace zelvane::app
