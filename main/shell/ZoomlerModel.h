#pragma once
// The arithmetic of the two-thumb range slider: values, thumb positions along the slider's axis,
// hit zones and what the mouse does to the values. The widget only paints and forwards input.
namespace zelvane::app {

class TZoomlerModel {
public:
  enum TZone { zNone, zLowerArrow, zLowerTrack, zStartThumb, zSpan, zFinishThumb, zUpperTrack, zUpperArrow };
  // What the caller raises after an input.
  enum TEvent { evNone, evChanged, evZooming, evScrolling };

  TZoomlerModel() { UpdatePositions(); }

  double Min() const { return FMin; }
  double Max() const { return FMax; }
  double Start() const { return FStart; }
  double Finish() const { return FFinish; }
  // A value at or above Max becomes Max − gap.
  void SetMin(double value);
  // A value at or below Min becomes Min + gap.
  void SetMax(double value);
  // At or above Finish: Finish − gap; below Min: Min.
  void SetStart(double value);
  // At or below Start: Start + gap; above Max: Max.
  void SetFinish(double value);
  bool DblClkEnable = true;

  // Length along the axis and size across it, in pixels.
  void SetSize(int length, int cross);
  int Length() const { return FLength; }
  int StartPos() const { return FStartPos; }
  int FinishPos() const { return FFinishPos; }
  // Thumbs closer than 30 pixels are kept 30 apart on screen; the values do not change.
  void UpdatePositions();
  TZone ZoneAt(int along, int across) const;

  TEvent MouseDown(int along, int across);
  TEvent MouseMove(int along);
  TEvent MouseUp();
  TEvent DoubleClick();
  // The arrow held down (auto-repeat repeats MouseDown with the stored press).
  TZone PressedArrow() const { return FPressedArrow; }

private:
  enum TDrag { dNone, dStart, dFinish, dSpan };
  double Scale() const { return (FLength - 24) / (FMax - FMin); }

  double FMin = 1, FMax = 100, FStart = 30, FFinish = 70;
  double FGap = 1;
  int FLength = 200, FCross = 14;
  int FStartPos = 0, FFinishPos = 0;
  TDrag FDrag = dNone;
  int FLast = 0;
  TZone FPressedArrow = zNone;
};

} // namespace zelvane::app
