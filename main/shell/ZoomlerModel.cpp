/*
 * Keeps a range slider's four values (Min, Max, Start, Finish) and turns them into two thumb pixel
 * positions along an axis whose ends are 12 pixels of arrow each. Every setter and mouse handler
 * first changes the values, then calls UpdatePositions so the positions follow. ZoneAt classifies
 * a pixel. MouseDown acts on tracks and arrows at once, or starts a drag. MouseMove turns pixel
 * moves into value changes for that drag, and MouseUp ends it. The caller raises the returned
 * event.
 */
#include "main/shell/ZoomlerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelvane::app {

// With Max 100 and gap 1, setting 150 gives Min 99; Start and Finish are not clamped again here.
void TZoomlerModel::SetMin(double value) {
  FMin = value >= FMax ? FMax - FGap : value;
  UpdatePositions();
}

void TZoomlerModel::SetMax(double value) {
  FMax = value <= FMin ? FMin + FGap : value;
  UpdatePositions();
}

// The Finish test comes first: with Min 1, Start 30 and Finish 70, a value of 80 gives Start 69.
void TZoomlerModel::SetStart(double value) {
  if (value >= FFinish) FStart = FFinish - FGap;
  else if (value < FMin) FStart = FMin;
  else FStart = value;
  UpdatePositions();
}

void TZoomlerModel::SetFinish(double value) {
  if (value <= FStart) FFinish = FStart + FGap;
  else if (value > FMax) FFinish = FMax;
  else FFinish = value;
  UpdatePositions();
}

// Resizing only moves the thumbs; the values stay as they are.
void TZoomlerModel::SetSize(int length, int cross) {
  FLength = length;
  FCross = cross;
  UpdatePositions();
}

// Scale maps values onto the track between the 12-pixel ends. Length 200 and range 1..100 give
// 176/99 ≈ 1.78 px per unit, so Start 30 lands at 12+52=64 and Finish 70 at 200−12−53=135.
void TZoomlerModel::UpdatePositions() {
  if (FMax <= FMin) return; // no scale on an empty interval
  const int start = 12 + int(std::lround((FStart - FMin) * Scale()));
  const int finish = FLength - 12 - int(std::lround((FMax - FFinish) * Scale()));
  if (finish - start >= 30) {
    FStartPos = start;
    FFinishPos = finish;
    return;
  }
  // When the thumbs are too close, the one that moved less keeps its computed position and the
  // other is put 30 px beyond it; on a tie the old positions stay.
  const int startMoved = std::abs(start - FStartPos), finishMoved = std::abs(finish - FFinishPos);
  if (finishMoved > startMoved) {
    FStartPos = start;
    FFinishPos = start + 30;
  } else if (startMoved > finishMoved) {
    FFinishPos = finish;
    FStartPos = finish - 30;
  }
}

// A 3-pixel border across the slider belongs to no zone. Along it, zones are half-open bands with
// a one-pixel gap at each thumb edge: with StartPos 64, the lower track is 12..62 and the start
// thumb 65..74.
TZoomlerModel::TZone TZoomlerModel::ZoneAt(int along, int across) const {
  if (across < 3 || across >= FCross - 3) return zNone;
  const auto in = [along](int from, int to) { return along >= from && along < to; };
  if (in(1, 11)) return zLowerArrow;
  if (in(12, FStartPos - 1)) return zLowerTrack;
  if (in(FStartPos + 1, FStartPos + 11)) return zStartThumb;
  if (in(FStartPos + 12, FFinishPos - 12)) return zSpan;
  if (in(FFinishPos - 11, FFinishPos - 1)) return zFinishThumb;
  if (in(FFinishPos + 1, FLength - 12)) return zUpperTrack;
  if (in(FLength - 11, FLength - 1)) return zUpperArrow;
  return zNone;
}

TZoomlerModel::TEvent TZoomlerModel::MouseDown(int along, int across) {
  FLast = along;
  FDrag = dNone;
  double delta = 0;
  switch (ZoneAt(along, across)) {
  case zLowerTrack:
    // Maps the click between pixel 11 and the start thumb onto Min..Start. With Min 1, Start 30,
    // StartPos 64 and a click at 37, Start becomes 1+26·29/53 ≈ 15.2, so delta ≈ −14.8. The guard
    // avoids a zero divisor when the thumb touches the end.
    if (FStartPos > 11) delta = FMin + (along - 11) * (FStart - FMin) / (FStartPos - 11) - FStart;
    break;
  case zUpperTrack:
    // Same mapping on the upper side: clicking halfway between the finish thumb and the end moves
    // Finish halfway toward Max.
    if (FLength - 11 > FFinishPos) delta = (along - FFinishPos) * (FMax - FFinish) / (FLength - 11 - FFinishPos);
    break;
  case zStartThumb: FDrag = dStart; return evNone;
  case zFinishThumb: FDrag = dFinish; return evNone;
  case zSpan: FDrag = dSpan; return evNone;
  case zLowerArrow:
    // Arrows step by the gap, but never past Min or Max.
    delta = -std::min(FGap, FStart - FMin);
    FPressedArrow = zLowerArrow;
    break;
  case zUpperArrow:
    delta = std::min(FGap, FMax - FFinish);
    FPressedArrow = zUpperArrow;
    break;
  case zNone: return evNone;
  }
  // Both ends move by the same delta, so the width of the window is kept.
  FStart += delta;
  FFinish += delta;
  UpdatePositions();
  return evChanged;
}

TZoomlerModel::TEvent TZoomlerModel::MouseMove(int along) {
  if (FDrag == dNone || along == FLast) return evNone;
  // Pixels become value units at the scale UpdatePositions uses: on 200 px with range 1..100, 10
  // px is 10·99/176 ≈ 5.6.
  double diff = (along - FLast) * (FMax - FMin) / (FLength - 24);
  TEvent event = evZooming;
  switch (FDrag) {
  // The thumbs may meet in value; UpdatePositions then keeps them 30 px apart on screen.
  case dStart: FStart = std::clamp(FStart + diff, FMin, FFinish); break;
  case dFinish: FFinish = std::clamp(FFinish + diff, FStart, FMax); break;
  case dSpan:
    // The span's move is clamped so that neither end leaves Min..Max.
    diff = std::clamp(diff, FMin - FStart, FMax - FFinish);
    FStart += diff;
    FFinish += diff;
    event = evScrolling;
    break;
  case dNone: break;
  }
  // FLast is advanced after each move, so every diff is counted from the previous pixel.
  FLast = along;
  UpdatePositions();
  return event;
}

// Only a drag reports a change on release; track and arrow presses already reported theirs in
// MouseDown.
TZoomlerModel::TEvent TZoomlerModel::MouseUp() {
  FPressedArrow = zNone;
  const bool dragging = FDrag != dNone;
  FDrag = dNone;
  return dragging ? evChanged : evNone;
}

TZoomlerModel::TEvent TZoomlerModel::DoubleClick() {
  if (!DblClkEnable) return evNone;
  FStart = FMin;
  FFinish = FMax;
  UpdatePositions();
  return evChanged;
}

} // namespace zelvane::app
