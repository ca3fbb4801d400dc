#pragma once
// Drawings over the plot: colour bands and colour lines on the value axis, a line between two
// points of a series, and free text annotations.
#include "platform/chart/ChartTypes.h"

#include <QPointF>

namespace zelvane::chart {

struct TColorBand {
  bool Active = false;
  double StartValue = 0;
  double EndValue = 0;
  QColor Color = Qt::yellow;
  Qt::BrushStyle BrushStyle = Qt::SolidPattern;
  int Transparency = 50; // percent
  QColor PenColor = Qt::black;
  Qt::PenStyle PenStyle = Qt::NoPen;
  bool DrawBehind = true; // behind the series, else in front of them
};

struct TColorLine {
  bool Active = false;
  double Value = 0;
  QColor Color = Qt::blue;
  double Width = 1;
  Qt::PenStyle Style = Qt::SolidLine;
};

// A straight line between two positions given in points (x, 0-based point index) and values (y).
struct TDrawLine {
  bool Active = false;
  QPointF Start;
  QPointF End;
  QColor Color = Qt::red;
  double Width = 1;
};

// A label of the category axis drawn in place of the grid's point labels: one per group of points.
struct TCategoryGroup {
  int FirstPoint = 0, LastPoint = 0; // 1-based
  QString Text;                      // lines split at line breaks
  bool operator==(const TCategoryGroup&) const = default;
};

struct TAnnotation {
  bool Active = false;
  QString Text;
  QPointF Position; // pixels from the chart's top-left corner
  TTextStyle Style;
  bool Transparent = true;
  bool Frame = false;
  QColor BackColor = Qt::white;
};

} // namespace zelvane::chart
