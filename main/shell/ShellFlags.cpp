#include "main/shell/ShellFlags.h"

namespace zelvane::app {

TShellFlags& ShellFlags() {
  static TShellFlags flags;
  return flags;
}

} // namespace zelvane::app
