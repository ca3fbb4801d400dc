#include "main/shell/AnalysisTools.h"

namespace zelvane::app {

IAnalysisTools& AnalysisTools() {
  static IAnalysisTools tools{
      .RunCommand = [](const QString&) { return false; },
  };
  return tools;
}

} // namespace zelvane::app
