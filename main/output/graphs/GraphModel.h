#pragma once
// One graph window without its widgets: loading a kind onto a chart linked to the parameter book,
// titles, line width, scale, zero points, unit labels, period captions, the break-even scenario,
// the percent mode and the value hints. The window reads `Toolbar` after each call and writes the
// user's choices back through the setters.
#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/SeriesList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::chart {
class TChart;
class TBookRangeReader;
class TChartRecalcLink;
} // namespace zelvane::chart

namespace zelvane::graphs {

// What a load decides for the tool bar of the window.
struct TGraphToolbar {
  bool PercentVisible = false;
  bool MassesEnabled = false;
  bool MassesVisible = false;
  int MassesImage = 0; // 1 for the large masses, 0 for the detailed balance sheets
  bool TraitsVisible = false;
  int TraitsIndex = 2; // thickness − 1
  bool ScenarioVisible = false;
  QStringList ScenarioItems;
  int ScenarioIndex = 1;
  bool RampUpVisible = false;
  bool CloseVisible = false;
  QString ScaleFirstItem = QStringLiteral("Unités");
  int ScaleIndex = 0;
  QString Caption; // the window caption, from the cell above the range
};

// The charts folder a template is read from: the user's copy of `name` in "charts" of the user
// data folder when it exists, else the program folder's.
QString GraphTemplatePath(const QString& name);
// Where "&Enregistrer" writes a template: a file of the program folder goes to the user's copy.
QString GraphTemplateSavePath(const QString& loadedFrom);

// Shared by every graph window.
struct TGraphShared {
  bool Seasonality = false;
  int RampUpDelay = 0;
  QString ScaleText = QStringLiteral("1");
  int BatchCount = 0; // graphs still to be created in a batch
  int DefaultLineWidth = 3;
};
TGraphShared& GraphShared();

class TGraphModel {
public:
  // `inMosaic`: the window lies in a mosaic pane (smaller title, hints per level 1).
  explicit TGraphModel(chart::TChart& chart, bool inMosaic = false);
  ~TGraphModel();
  TGraphModel(const TGraphModel&) = delete;
  TGraphModel& operator=(const TGraphModel&) = delete;

  // Loads `kind` (0 keeps the current one). False when a step failed: LastError says why, the
  // chart keeps what was loaded so far and repaints again. `recalculated`: the parameter book has
  // just been recalculated (the balance kinds then skip their own recalculation).
  bool LoadGraph(int kind, bool loadTemplate = true, bool recalculated = false);
  void UpdateTitles();
  // The chart title of the break-even scenario 0, 1, 2 (its range's title cell).
  QString BreakEvenTitle(int scenario);
  void ApplyLineWidth();
  // The first successful load's scale choice; the scale change then runs for this window only.
  void AutoScale();
  // The scale change: "FacteurEchelle" := 1 / unit, the parameter book recalculated.
  void SetScale(int item);
  void UpdateScaleUnitItem();
  void ChartDataUpdated(int flags);
  // The break-even scenario 0, 1, 2.
  void SelectScenario(int index);
  // The percent mode: parameter, recalculation through `recalculate`, value-axis title.
  void SetPercentMode(bool on, const std::function<void()>& recalculate);
  // The thickness list: INI, dossier parameter, the default thickness (windows then re-apply).
  static void SetLineWidth(int width);

  // The hint of a data point (series and point from 1); empty for none.
  QString ComposeHint(int series, int point);
  // The unit text of a point (from 1).
  QString PointUnitText(int point) const;
  // Some series of the plot has a value other than zero (else the plot shows "Aucune valeur à représenter").
  bool HasValues() const;
  // The legend's entries: the listed series, none when the plot has no value.
  void UpdateLegendEntries();
  // The unit written once on the value axis ("k EUR"); empty in percent mode or without one.
  QString AxisUnit() const { return FAxisUnit; }

  chart::TChart& Chart() { return FChart; }
  int Kind() const { return FKind; }
  QString RangeName() const { return FRangeName; }
  bool Loaded() const { return FLoaded; }
  int Tag() const { return FTag; }
  bool UnitLabelsActive() const { return FUnitLabelsActive; }
  // The column units as a label line under each period's bars; the months of the treasury kinds
  // carry none (their unit is the value axis title's alone).
  bool UnitLabelLevel() const { return FUnitLabelsActive && !IsTreasuryKind(FKind); }
  const std::array<QString, 6>& PeriodCaptions() const { return FPeriodCaptions; }
  const std::array<QString, 6>& ColumnUnitLabels() const { return FColumnUnitLabels; }
  bool CategoryAxisDisplay() const { return FCategoryAxisDisplay; }
  void SetCategoryAxisDisplay(bool on) { FCategoryAxisDisplay = on; }
  std::vector<TSeriesItem>& SeriesItems() { return FSeries; }
  const TGraphToolbar& Toolbar() const { return FToolbar; }
  TGraphToolbar& Toolbar() { return FToolbar; }
  QString LastError() const { return FLastError; }
  bool InMosaic() const { return FInMosaic; }

  int AxisMin = 0, AxisMax = 0, ZoomStart = 0, ZoomFinish = 0;
  int LastHintSeries = -1, LastHintPoint = -1;
  QString HintText;
  // Called after each data update (the zoom dialog is pointed at the window again).
  std::function<void()> OnDataUpdated;

private:
  // The texts above a graph range: chart title, note, value-axis title and window caption; Read is
  // false without the range.
  struct TTitles {
    bool Read = false;
    QString Title, Note, Axis, Caption;
  };
  TTitles ReadTitles(const QString& range);
  void Load(int kind, bool loadTemplate, bool recalculated);
  QString ReadNamedText(const QString& name);
  int ReadCount(const QString& name);
  void SelectRange(const QString& name);
  bool HistoryColumnShown() const;
  int TitleColumn() const;
  void ComposeKindLines(int series, int point, QStringList& lines);
  void ComposeBreakEvenLines(int series, int point, QStringList& lines);
  void AddPeriodLines(int series, int point, QStringList& lines);
  int RowsPerPeriod() const;
  void ApplyAxisTitle();
  void BuildCategoryGroups();
  QString FindLabelFrom(int row, int level, int point) const;

  chart::TChart& FChart;
  bool FInMosaic;
  std::shared_ptr<sheet::TBook> FParams;
  std::shared_ptr<sheet::TBook> FLinkedBook; // the book the reader and the recalculation link serve
  std::unique_ptr<chart::TBookRangeReader> FReader;
  std::unique_ptr<chart::TChartRecalcLink> FRecalcLink;
  int FKind = 0;
  QString FRangeName;
  bool FLoaded = false;
  int FTag = 0;
  bool FUnitLabelsActive = false;
  bool FCategoryAxisDisplay = false;
  bool FUpdating = false;
  std::array<QString, 6> FPeriodCaptions, FColumnUnitLabels;
  std::vector<TSeriesItem> FSeries;
  TGraphToolbar FToolbar;
  QString FLastError;
  QString FAxisTitle, FAxisUnit; // the value axis title read from the book, and its unit
  int FRangeFirstRow = 0, FRangeFirstCol = 0;
};

} // namespace zelvane::graphs
