#include "main/shell/Outputs.h"

namespace zelvane::app {

IOutputs& Outputs() {
  static IOutputs outputs{
      .RunCommand = [](const QString&) { return false; },
  };
  return outputs;
}

} // namespace zelvane::app
