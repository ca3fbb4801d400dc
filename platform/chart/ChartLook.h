#pragma once
// The look of a chart: what a template holds (type, fills, texts, fonts, axes, series styles).
#include "platform/chart/ChartTypes.h"

#include <QMargins>
#include <map>
#include <vector>

namespace zelvane::chart {

struct TTitle {
  QString Text;
  bool Visible = true;
  bool WordWrap = false;
  TTextStyle Style{QStringLiteral("Arial"), 14, true, false, QColor(0x1f, 0x38, 0x64)};
  bool operator==(const TTitle&) const = default;
};

// The note under the plot. Location types 6 and 7 align it left and right, others centre it.
struct TFootnote {
  QString Text;
  bool Visible = true;
  int LocationType = 5;
  TTextStyle Style{QStringLiteral("Arial"), 8, false, true, QColor(0x40, 0x40, 0x40)};
  bool operator==(const TFootnote&) const = default;
};

struct TLegend {
  bool Visible = true;
  TLegendPosition Position = TLegendPosition::lpRight;
  TTextStyle Style{QStringLiteral("Arial"), 8, false, false, Qt::black};
  bool operator==(const TLegend&) const = default;
};

struct TAxisLook {
  bool Visible = true;     // labels and title of the axis
  bool LineVisible = true; // the axis line
  QString Title;
  bool TitleVisible = true;
  TTextStyle TitleStyle{QStringLiteral("Arial"), 9, true, false, Qt::black};
  TTextStyle LabelStyle{QStringLiteral("Arial"), 8, false, false, Qt::black};
  bool GridVisible = false;
  QColor GridColor = QColor(0xd9, 0xd9, 0xd9);
  Qt::PenStyle GridStyle = Qt::SolidLine;
  QColor LineColor = QColor(0x59, 0x59, 0x59);
  QString LabelFormat;  // value axis only
  bool Auto = true;     // automatic limits; Minimum and Maximum then hold the limits in force
  double Minimum = 0;
  double Maximum = 0;
  int LabelSpacing = 30; // least distance between two value labels, in pixels
  bool operator==(const TAxisLook&) const = default;
};

struct TSeries {
  TSeriesType SeriesType = TSeriesType::stDefault;
  QColor Color;         // invalid: the palette colour of the series
  QColor PenColor;      // invalid: a darker shade of Color for bars, Color for lines
  double PenWidth = 1;
  Qt::PenStyle PenStyle = Qt::SolidLine;
  bool Markers = false; // points of lines drawn as marks
  bool Hidden = false;  // kept in the scale, not drawn
  bool Excluded = false; // left out of the plot, the scale and the legend
  QString LegendText;   // empty: the series label
  int Along = 0;        // level and span series: the series whose line places them (1-based)
  int From = 0;         // span series: the level series it starts from (1-based)
  bool InLegend = true; // listed in the legend (helper series are not); not kept in templates
  std::map<int, QColor> PointColors; // per point (1-based), not kept in templates
  bool operator==(const TSeries&) const = default;
};

struct TChartLook {
  TChartType ChartType = ct2dBar;
  bool Stacking = false;
  bool SeriesInRows = false;
  double BarWidth = 0.7; // share of a category taken by its bars
  QMargins Margins{8, 8, 8, 8};
  bool Border = false; // a frame around the whole chart
  TFill Backdrop;
  TFill PlotBackdrop{fsNull, Qt::white, Qt::white, Qt::white, TGradientDirection::gdVertical};
  TTitle Title;
  TFootnote Footnote;
  TLegend Legend;
  TAxisLook ValueAxis = DefaultValueAxis();
  TAxisLook CategoryAxis;
  std::vector<TSeries> Series; // styles by series number - 1; series beyond use the defaults
  bool operator==(const TChartLook&) const = default;

  static TAxisLook DefaultValueAxis() {
    TAxisLook axis;
    axis.GridVisible = true;
    return axis;
  }
};

// The colour of series n (1-based) when the look gives none.
QColor PaletteColor(int n);

} // namespace zelvane::chart
