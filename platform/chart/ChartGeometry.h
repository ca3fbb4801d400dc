#pragma once
// Where the parts of a chart lie once it is laid out for a size (pixels from its top-left corner).
#include "platform/chart/ChartTypes.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace zelvane::chart {

struct TPointShape {
  int Series = 0; // 1-based
  int Point = 0;  // 1-based
  QRectF Rect;    // bars: the bar; lines and areas: a small square around the point
  QPointF Center;
  bool IsBar = false;
};

struct TSliceShape {
  int Point = 0;
  double StartAngle = 0; // degrees, clockwise from twelve o'clock
  double Span = 0;
};

struct TLegendEntry {
  int Series = 0; // the series, or the point of a pie
  QRectF Rect;
};

struct THitResult {
  TChartPart Part = cpNone;
  int Series = 0; // 1-based, 0 when none
  int Point = 0;  // 1-based, 0 when none
  int Index = 0;  // the axis of an axis part
  bool operator==(const THitResult&) const = default;
};

// A label of the category axis: level 1 lies next to the axis; a label spans the points up to the
// next label of its level.
struct TCategoryLabel {
  int Level = 0;
  int FirstPoint = 0, LastPoint = 0; // 1-based
  QRectF Rect;
  QString Text;
};

struct TChartGeometry {
  QSizeF Size;
  QRectF TitleRect, FootnoteRect, LegendRect, PlotRect;
  QRectF ValueAxisRect, CategoryAxisRect; // the label strips beside the plot
  std::vector<TLegendEntry> LegendEntries;
  std::vector<TCategoryLabel> CategoryLabels;
  std::vector<TPointShape> Points;
  std::vector<TSliceShape> Slices;
  QPointF PieCenter;
  double PieRadius = 0;
  // Value axis limits and ticks in force.
  double AxisMinimum = 0, AxisMaximum = 1;
  std::vector<double> Ticks;
  int PointCount = 0;

  // Pixel position of a point index (0-based, may be fractional) and of a value.
  double PointToX(double index) const;
  double ValueToY(double value) const;
  double YToValue(double y) const;
  // The shape of a point, or nullptr.
  const TPointShape* FindPoint(int series, int point) const;
  // The point at a position: the last drawn bar that holds it, else the nearest line or area
  // point whose mark holds it; nullptr when none.
  const TPointShape* PointAt(const QPointF& position) const;
};

} // namespace zelvane::chart
