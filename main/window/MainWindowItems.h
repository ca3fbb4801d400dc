#pragma once
// What the main window's files share among themselves (not for use outside the window).
#include <QIcon>
#include <QString>

namespace zelvane::app {

// The index of the sector-statistics page ("QEV") in the tab strip.
inline constexpr int kQevTab = 11;

// The pictures of the tool bars, by index (our own, from the style's standard icons).
QIcon ToolImage(const QString& bar, int index);

} // namespace zelvane::app
