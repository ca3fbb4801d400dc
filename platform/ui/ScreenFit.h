#pragma once
// Windows that fit the screen: a window taller or wider than the screen's free area gets its
// content in a scroll area, its bottom row of buttons kept outside, and is capped to the area, so
// that its buttons can always be reached (a 1366 x 768 laptop screen).
#include <QRect>
#include <QStringList>

class QWidget;

namespace zelvane::ui {

// Fits one window into Area (the screen's free area). Returns true when its content was put in a
// scroll area.
bool FitToScreen(QWidget* window, const QRect& area);
// Fits every window of the program when it is shown, into the free area of its screen.
void InstallScreenFit();
// The object names (else class names) of the buttons of Window that do not lie wholly inside
// Area once the window is laid out at its position.
QStringList ButtonsOutside(const QWidget* window, const QRect& area);

} // namespace zelvane::ui
