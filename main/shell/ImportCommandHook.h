#pragma once
// The menu items of the file imports and the value converter: the imports fill the hook at
// start-up, so that the shell never links them.
#include <QString>

#include <functional>

namespace zelvane::app {

using TImportCommandHook = std::function<bool(const QString& name)>;
void SetImportCommandHook(TImportCommandHook hook);
// True when the imports took the item.
bool RunImportCommandHook(const QString& name);

} // namespace zelvane::app
