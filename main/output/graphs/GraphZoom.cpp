/*
 * Converts the vertical zoom slider's positions to value-axis limits and back, each position v
 * standing for Max + Min − v.
 */
#include "main/output/graphs/GraphZoom.h"

namespace zelvane::graphs {

TZoomLimits ZoomLimits(const TZoomSlider& s) { return {s.Max - s.Finish + s.Min, s.Max - (s.Start - s.Min)}; }
double StartForMaximum(const TZoomSlider& s, double maximum) { return s.Max + s.Min - maximum; }
double FinishForMinimum(const TZoomSlider& s, double minimum) { return s.Max + s.Min - minimum; }

} // namespace zelvane::graphs
