#pragma once
// The value-axis zoom arithmetic: the slider is vertical with its maximum at the top, so a
// position v stands for the axis value Max + Min − v.
namespace zelvane::graphs {

struct TZoomSlider {
  double Min = 0, Max = 0, Start = 0, Finish = 0;
};

struct TZoomLimits {
  double NewMin = 0, NewMax = 0;
};

// NewMax := Max − (Start − Min); NewMin := Max − Finish + Min.
TZoomLimits ZoomLimits(const TZoomSlider& slider);
// The slider Start that makes a typed maximum, and the Finish that makes a typed minimum.
double StartForMaximum(const TZoomSlider& slider, double maximum);
double FinishForMinimum(const TZoomSlider& slider, double minimum);

} // namespace zelvane::graphs
