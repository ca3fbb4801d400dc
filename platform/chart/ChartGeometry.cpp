#include "platform/chart/ChartGeometry.h"

#include <cmath>

namespace zelvane::chart {

double TChartGeometry::PointToX(double index) const {
  if (PointCount <= 0) return PlotRect.center().x();
  return PlotRect.left() + (index + 0.5) * PlotRect.width() / PointCount;
}

double TChartGeometry::ValueToY(double value) const {
  const double span = AxisMaximum - AxisMinimum;
  if (span <= 0) return PlotRect.bottom();
  return PlotRect.bottom() - (value - AxisMinimum) / span * PlotRect.height();
}

double TChartGeometry::YToValue(double y) const {
  if (PlotRect.height() <= 0) return AxisMinimum;
  return AxisMinimum + (PlotRect.bottom() - y) / PlotRect.height() * (AxisMaximum - AxisMinimum);
}

const TPointShape* TChartGeometry::FindPoint(int series, int point) const {
  for (const TPointShape& p : Points)
    if (p.Series == series && p.Point == point) return &p;
  return nullptr;
}

const TPointShape* TChartGeometry::PointAt(const QPointF& position) const {
  // The last drawn wins; lines and areas take the nearest point.
  const TPointShape* best = nullptr;
  double bestDistance = 1e300;
  for (auto it = Points.rbegin(); it != Points.rend(); ++it) {
    if (!it->Rect.contains(position)) continue;
    if (it->IsBar) return &*it;
    const double d = std::hypot(it->Center.x() - position.x(), it->Center.y() - position.y());
    if (d < bestDistance) {
      bestDistance = d;
      best = &*it;
    }
  }
  return best;
}

} // namespace zelvane::chart
