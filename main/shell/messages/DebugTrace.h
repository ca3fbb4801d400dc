#pragma once
// One line of the program's debug trace (standard error through Qt's debug channel).
#include <QString>

namespace zelvane::app {

void DebugTrace(const QString& text);

} // namespace zelvane::app
