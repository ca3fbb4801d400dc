#include "main/shell/AnalysisTools.h"

#include "main/shell/messages/DebugTrace.h"

namespace zelvane::app {

IAnalysisTools& AnalysisTools() {
  static IAnalysisTools tools{
      .RunCommand = [](const QString&) { return false; },
      .ApplyRowMasking = [] { DebugTrace(QStringLiteral("ApplyRowMasking: the masking pass is not installed")); },
      .ApplyEvaluationRowMasking = [] { DebugTrace(QStringLiteral("ApplyEvaluationRowMasking: the valuation routines come later")); },
      .FillValuationTree = [](std::vector<TTreeTitle>&) { DebugTrace(QStringLiteral("FillValuationTree: the valuation routines come later")); },
      .FillGoToTree = [] {},
      .GoToPageShown = [](int) {},
      .ListEvaluationErrors = [] { DebugTrace(QStringLiteral("ListEvaluationErrors: the value search window is not installed")); },
      .SelectionChanged = [] {},
      .CommentsWindowCreated = [](QWidget*) { DebugTrace(QStringLiteral("CommentsWindowCreated: the comment library is not installed")); },
      .RefreshDataCheck = [] { DebugTrace(QStringLiteral("RefreshDataCheck: the data check is not installed")); },
  };
  return tools;
}

} // namespace zelvane::app
