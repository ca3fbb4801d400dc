#pragma once
// Enumerations and small value types shared by the chart classes.
#include <QColor>
#include <QFont>
#include <QString>

namespace zelvane::chart {

// Chart types. Three-dimensional types are drawn as their two-dimensional equivalent.
enum TChartType : int {
  ct3dBar = 0,
  ct2dBar = 1,
  ct3dLine = 2,
  ct2dLine = 3,
  ct3dArea = 4,
  ct2dArea = 5,
  ct3dStep = 6,
  ct2dStep = 7,
  ct3dCombination = 8,
  ct2dCombination = 9,
  ct2dPie = 14,
};

// What a series is drawn as; stDefault follows the chart type. A level series holds one value: a
// vertical line from the category axis up to where the series `Along` reaches it, marked there. A
// span series holds one distance: a horizontal line, ticked at both ends, from where `Along` reaches
// the level of series `From` to where it reaches that level plus the distance, at that level.
enum class TSeriesType { stDefault, stBar, stLine, stArea, stLevel, stSpan };

// Parts of the chart a position can fall on.
enum TChartPart : int {
  cpNone = 0,
  cpChart = 1,
  cpTitle = 2,
  cpFootnote = 3,
  cpLegend = 4,
  cpPlot = 5,
  cpSeries = 6,
  cpPoint = 7,
  cpAxis = 9,
  cpAxisLabel = 10,
  cpAxisTitle = 11,
};

enum TAxisId : int { aiCategory = 0, aiValue = 1 };

enum TFillStyle : int { fsNull = 0, fsBrush = 1, fsGradient = 2 };

enum class TGradientDirection { gdVertical, gdHorizontal };

enum class TLegendPosition { lpRight, lpLeft, lpTop, lpBottom };

// Link modes: off, read on Refresh only, read now and on every notification of the book.
enum TLinkMode : int { lmNone = 0, lmManual = 1, lmAutomatic = 2 };

// Flags of the data-updated event.
enum TDataUpdateFlag : int {
  dufValues = 1,
  dufRowLabels = 2,
  dufColumnLabels = 4,
  dufSize = 8,   // rows, columns or label levels changed
  dufScale = 16, // the automatic limits of the value axis changed
};

// Mouse pointers of the chart window (0 default).
enum TMousePointer : int { mpDefault = 0, mpHand = 1, mpArrowQuestion = 14 };

// A fill: none, a solid brush or a two-colour gradient.
struct TFill {
  TFillStyle Style = fsBrush;
  QColor BrushColor = Qt::white;
  QColor GradientStart = Qt::white;
  QColor GradientEnd = Qt::white;
  TGradientDirection GradientDirection = TGradientDirection::gdVertical;
  bool operator==(const TFill&) const = default;
};

// A text font with its colour.
struct TTextStyle {
  QString Family = QStringLiteral("Arial");
  double Size = 9; // points
  bool Bold = false;
  bool Italic = false;
  QColor Color = Qt::black;
  QFont Font() const;
  bool operator==(const TTextStyle&) const = default;
};

} // namespace zelvane::chart
