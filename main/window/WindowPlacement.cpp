/*
 * Keeps the main window's state and normal rectangle as integer keys in the ini file's Params
 * section, and fits a rectangle into the screen's free area. ReadWindowPlacement and
 * WriteWindowPlacement are the two ends of that round trip; PlaceWithin takes what was read, grows
 * it by the frame, shrinks and moves it inside the area, then takes the frame off again.
 */
#include "main/window/WindowPlacement.h"

#include "shared/ZelvaneIni.h"

#include <algorithm>

namespace zelvane::app {

namespace {
const QString kSection = QStringLiteral("Params");

// A missing, empty or non-integer value gives defaultValue.
int ReadInt(const QString& key, int defaultValue) {
  bool ok = false;
  const int value = shared::ReadIniString(kSection, key, QString()).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}
} // namespace

TWindowPlacement ReadWindowPlacement() {
  TWindowPlacement p;
  // The state as a window's state is numbered: 0 normal, 1 minimised (back as normal), 2 maximised.
  const int state = ReadInt(QStringLiteral("WindowState"), -1);
  // A missing state (-1) or any value outside 0..2 counts as maximised; 1 gives a normal window.
  p.Maximized = state == 2 || state < 0 || state > 2;
  const int width = ReadInt(QStringLiteral("Width"), 0), height = ReadInt(QStringLiteral("Height"), 0);
  // A zero or missing width or height leaves Normal empty, which PlaceWithin turns into the
  // default size.
  if (width > 0 && height > 0)
    p.Normal = QRect(ReadInt(QStringLiteral("Left"), 0), ReadInt(QStringLiteral("Top"), 0), width, height);
  return p;
}

void WriteWindowPlacement(const TWindowPlacement& p) {
  shared::WriteIniString(kSection, QStringLiteral("WindowState"), QString::number(p.Maximized ? 2 : 0));
  // Only the state is written then, and earlier position keys stay as they were.
  if (p.Normal.isEmpty()) return;
  shared::WriteIniString(kSection, QStringLiteral("Left"), QString::number(p.Normal.left()));
  shared::WriteIniString(kSection, QStringLiteral("Top"), QString::number(p.Normal.top()));
  shared::WriteIniString(kSection, QStringLiteral("Width"), QString::number(p.Normal.width()));
  shared::WriteIniString(kSection, QStringLiteral("Height"), QString::number(p.Normal.height()));
}

QRect PlaceWithin(const QRect& normal, const QRect& area, const QMargins& frame) {
  if (area.isEmpty()) return normal.isEmpty() ? QRect(QPoint(0, 0), kDefaultWindowSize) : normal;
  const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  // At least 1x1, so a frame larger than the area still leaves a size to bound to.
  const QSize room = (area.size() - frameSize).expandedTo(QSize(1, 1));
  QRect outer;
  if (normal.isEmpty()) {
    // With area 1920x1040 at the origin and the typical frame: frameSize 8x36, room 1912x1004,
    // outer 1032x736, centred.
    outer = QRect(QPoint(0, 0), kDefaultWindowSize.boundedTo(room) + frameSize);
    outer.moveCenter(area.center());
  } else {
    outer = QRect(normal.topLeft() - QPoint(frame.left(), frame.top()), normal.size().boundedTo(room) + frameSize);
  }
  // The max keeps the upper bound from falling below the lower one; in that area an outer left of
  // 1796 with width 1032 moves to 1919-1032+1 = 888.
  outer.moveLeft(std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() - outer.width() + 1)));
  outer.moveTop(std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() - outer.height() + 1)));
  return outer.marginsRemoved(frame);
}

} // namespace zelvane::app
