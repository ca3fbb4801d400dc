#pragma once
// The main window's size, position and state as the user left it, kept in "Params" of
// zelvane7.ini, and brought back within the screen's free area.
#include <QMargins>
#include <QRect>

namespace zelvane::app {

struct TWindowPlacement {
  QRect Normal;           // the window without its frame when not maximised; empty: never kept
  bool Maximized = false;
};

// Nothing kept yet (a first start) gives a maximised window.
TWindowPlacement ReadWindowPlacement();
void WriteWindowPlacement(const TWindowPlacement& placement);

// `normal` within `area` (the screen's free area), the desktop's `frame` around it counted: no
// wider or taller than the area, moved inside it. An empty `normal` gives the default size
// centred.
QRect PlaceWithin(const QRect& normal, const QRect& area, const QMargins& frame);

inline constexpr QSize kDefaultWindowSize{1024, 700};
// The frame a desktop adds around a window (title bar and borders) while the window does not know it.
inline constexpr QMargins kTypicalFrame{4, 32, 4, 4};

} // namespace zelvane::app
