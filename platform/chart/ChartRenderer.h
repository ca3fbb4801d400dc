#pragma once
// Lays a chart out for a size and paints it: Qt Charts draws the series, the rest is drawn here.
#include "platform/chart/ChartGeometry.h"
#include "platform/chart/ChartLook.h"
#include "platform/chart/DataGrid.h"

#include <QPointF>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsScene;
class QPainter;

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace zelvane::chart {

// 1, 2, 2.5, 5 or 10 times a power of ten, at least `raw` (1 for nothing positive).
double NiceStep(double raw);
// Whether an automatic value axis leaves 0 out for values from lo to hi: all of one sign, the
// smallest in size more than half the largest.
bool StartsOffZero(double lo, double hi);

class TChart;

// A series as it is drawn: its resolved type, style and values.
struct TPlotSeries {
  int Number = 0; // 1-based
  TSeriesType Type = TSeriesType::stBar;
  bool Step = false;
  TSeries Style;
  QColor Color, PenColor;
  std::vector<double> Values; // one per point
  std::vector<bool> Nulls;
};

// Where a level or span series is drawn, in point positions (x, 0-based) and values (y): a level
// from (x, 0) up to (x, its value), a span along its level; none when its line never gets there.
struct TMarkLine {
  QPointF Start, End;
};
std::optional<TMarkLine> MarkLine(const std::vector<TPlotSeries>& all, const TPlotSeries& s);

// Gives a drawn series sharing its colour with an earlier one the first unused palette colour.
void DistinctColors(std::vector<TPlotSeries>& series);

class TChartRenderer {
public:
  explicit TChartRenderer(const TChart& chart);
  ~TChartRenderer();

  // The series of the chart as they are drawn (excluded ones left out).
  std::vector<TPlotSeries> PlotSeries() const;
  // Automatic or manual value axis limits.
  void AxisLimits(double& minimum, double& maximum) const;
  TChartGeometry Layout(const QSizeF& size) const;
  // Paints the chart laid out for `size` at the painter's origin, in its units.
  void Paint(QPainter& painter, const QSizeF& size, const THitResult& selection);

private:
  struct TLaidOut;
  TLaidOut LayOut(const QSizeF& size) const;
  void BuildSeries(const std::vector<TPlotSeries>& series);
  TChartLook FBuiltLook;
  TDataGrid FBuiltGrid;
  bool FBuilt = false;
  const TChart& FChart;
  std::unique_ptr<QGraphicsScene> FScene;
  QChart* FQChart = nullptr; // owned by the scene
};

} // namespace zelvane::chart
