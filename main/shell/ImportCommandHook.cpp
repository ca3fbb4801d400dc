#include "main/shell/ImportCommandHook.h"

namespace zelvane::app {

namespace {
TImportCommandHook& Hook() {
  static TImportCommandHook hook;
  return hook;
}
} // namespace

void SetImportCommandHook(TImportCommandHook hook) { Hook() = std::move(hook); }
bool RunImportCommandHook(const QString& name) { return Hook() && Hook()(name); }

} // namespace zelvane::app
