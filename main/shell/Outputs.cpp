#include "main/shell/Outputs.h"

#include "main/shell/messages/DebugTrace.h"

namespace zelvane::app {

IOutputs& Outputs() {
  static IOutputs outputs{
      .RunCommand = [](const QString&) { return false; },
      .UpdateGraphTitles = [] { DebugTrace(QStringLiteral("not available yet: TGraphForm.UpdateTitles")); },
  };
  return outputs;
}

} // namespace zelvane::app
