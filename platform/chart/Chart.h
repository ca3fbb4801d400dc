#pragma once
// The chart control: a data grid drawn as bars, lines, areas or a pie on Qt Charts, with its
// titles, legend, axes, backdrop and drawings, a template file, a link to a workbook range, hit
// tests, cancellable selection events, painting after the chart draws, and output to any painter.
#include "platform/chart/ChartGeometry.h"
#include "platform/chart/ChartLook.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/DataGrid.h"
#include "platform/chart/RangeLink.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace zelvane::chart {

class TChartRenderer;

// How Render places the chart in the rectangle it is given.
struct TPrintInformation {
  int ScaleType = 1;           // 1: fill the rectangle; 0: keep the proportions of the window
  bool CenterHorizontally = true;
  bool CenterVertically = true;
};

using TDataUpdatedEvent = std::function<void(int flags)>;
using TPointSelectedEvent = std::function<void(int series, int point, bool& cancel)>;
using TSeriesSelectedEvent = std::function<void(int series, bool& cancel)>;
using TPartSelectedEvent = std::function<void(bool& cancel)>;
using TAxisSelectedEvent = std::function<void(int axisId, bool& cancel)>;
using TPaintEvent = std::function<void(QPainter& painter, const TChartGeometry& geometry)>;

class TChart : public QWidget {
  Q_OBJECT
public:
  explicit TChart(QWidget* parent = nullptr);
  ~TChart() override;

  // Data. After direct edits of the grid or of the look, Changed() repaints the window.
  TDataGrid& DataGrid() { return FGrid; }
  const TDataGrid& DataGrid() const { return FGrid; }
  int Row() const { return FRow; }
  int Column() const { return FColumn; }
  void SetRow(int row) { FRow = row; }
  void SetColumn(int column) { FColumn = column; }
  double Data() const { return FGrid.Data(FRow, FColumn); } // the current cell, 0 when null
  bool DataIsNull() const { return FGrid.IsNull(FRow, FColumn); }
  // Series follow the columns of the grid, or its rows when the look says so; points the others.
  int SeriesCount() const;
  int PointCount() const;
  TSeries& Series(int n); // 1-based; the look gains default styles up to n
  QString SeriesLabel(int n) const; // the label levels of the series' column or row, joined
  QString LegendText(int n) const;  // the series' own legend text, else its label
  bool GetPointValue(int series, int point, double& value) const;
  QString PointLabel(int point, int level) const;
  int PointLabelLevels() const;
  // Every value equal to 0 becomes an empty point.
  void ClearZeroPoints();

  // Look.
  TChartLook& Look() { return FLook; }
  const TChartLook& Look() const { return FLook; }
  TChartType ChartType() const { return FLook.ChartType; }
  void SetChartType(TChartType type);
  TTitle& Title() { return FLook.Title; }
  TFootnote& Footnote() { return FLook.Footnote; }
  TLegend& Legend() { return FLook.Legend; }
  TAxisLook& ValueAxis() { return FLook.ValueAxis; }
  TAxisLook& CategoryAxis() { return FLook.CategoryAxis; }
  TFill& Backdrop() { return FLook.Backdrop; }
  TFill& PlotBackdrop() { return FLook.PlotBackdrop; }
  // Value axis limits in force: the automatic ones computed from the data, or the manual ones.
  double ValueAxisMinimum() const;
  double ValueAxisMaximum() const;
  // Manual limits (the axis leaves automatic limits), and the way back.
  void SetValueAxisLimits(double minimum, double maximum);
  void SetValueAxisAuto();

  // Drawings over the plot.
  std::vector<TColorBand>& ColorBands() { return FBands; }
  std::vector<TColorLine>& ColorLines() { return FLines; }
  std::vector<TDrawLine>& DrawLines() { return FDrawLines; }
  std::vector<TAnnotation>& Annotations() { return FAnnotations; }
  // When set, the category axis shows these labels, one per group, instead of the point labels.
  std::vector<TCategoryGroup>& CategoryGroups() { return FGroups; }
  const std::vector<TCategoryGroup>& CategoryGroups() const { return FGroups; }

  // Templates. A template that is missing or cannot be read gives the default look and a message.
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& fileName) { FFileName = fileName; }
  bool ReadFromFile(); // the file named by FileName
  bool WriteToFile();
  bool ReadTemplate(const QString& fileName);
  bool WriteTemplate(const QString& fileName);

  // Link to a workbook range: "[book]Sheet!A1:F40", or a name defined in the link book.
  void SetRangeReader(IRangeReader* reader) { FReader = reader; } // not owned
  QString LinkBook() const { return FLinkBook; }
  void SetLinkBook(const QString& book) { FLinkBook = book; }
  QString LinkRange() const { return FLinkRange; }
  // An automatic link reads the range at once; false when it cannot (see LastLinkError).
  bool SetLinkRange(const QString& range);
  int LinkMode() const { return FLinkMode; }
  bool SetLinkMode(int mode); // switching to automatic reads the range at once
  // Reads the linked range now; false (data kept, LastLinkError set) when it cannot be read.
  bool Refresh();
  // A book has been recalculated: an automatic link to it reads its range again.
  void LinkedBookChanged(const QString& book);
  QString LastLinkError() const { return FLinkError; }

  // Events.
  void SetOnDataUpdated(TDataUpdatedEvent e) { FOnDataUpdated = std::move(e); }
  const TDataUpdatedEvent& OnDataUpdated() const { return FOnDataUpdated; }
  void SetOnPointSelected(TPointSelectedEvent e) { FOnPointSelected = std::move(e); }
  void SetOnSeriesSelected(TSeriesSelectedEvent e) { FOnSeriesSelected = std::move(e); }
  void SetOnPlotSelected(TPartSelectedEvent e) { FOnPlotSelected = std::move(e); }
  void SetOnTitleSelected(TPartSelectedEvent e) { FOnTitleSelected = std::move(e); }
  void SetOnLegendSelected(TPartSelectedEvent e) { FOnLegendSelected = std::move(e); }
  void SetOnFootnoteSelected(TPartSelectedEvent e) { FOnFootnoteSelected = std::move(e); }
  void SetOnAxisSelected(TAxisSelectedEvent e) { FOnAxisSelected = std::move(e); }
  void SetOnPaintAfter(TPaintEvent e) { FOnPaintAfter = std::move(e); }

  // Interaction.
  THitResult HitTest(const QPointF& position) const; // pixels of the window
  // Selects what lies at a position as a click does: raises the event, which may cancel.
  THitResult SelectAt(const QPointF& position);
  THitResult Selection() const { return FSelection; }
  void ClearSelection();
  bool AllowSelections() const { return FAllowSelections; }
  void SetAllowSelections(bool allow) { FAllowSelections = allow; }
  bool AllowSeriesSelection() const { return FAllowSeriesSelection; }
  void SetAllowSeriesSelection(bool allow) { FAllowSeriesSelection = allow; }
  // The window offers no editing of its own; the flag is kept for hosts that ask.
  bool AllowUserChanges() const { return FAllowUserChanges; }
  void SetAllowUserChanges(bool allow) { FAllowUserChanges = allow; }
  int MousePointer() const { return FMousePointer; }
  void SetMousePointer(int pointer);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool show);
  QString Hint() const { return FHint; }
  void SetHint(const QString& hint);

  // Painting and output.
  bool Repaint() const { return FRepaint; }
  void SetRepaint(bool repaint); // off: changes wait until it is on again
  void Changed();                // repaints the window unless repainting is off
  void Layout() { Changed(); }
  TChartGeometry Geometry() const; // laid out for the window's size
  TChartGeometry Geometry(const QSizeF& size) const;
  TPrintInformation& PrintInformation() { return FPrintInformation; }
  // How the footnote reads on paper and in pictures: the host's rule leaves out what only the
  // screen can show (a hint about hovering); without a rule the footnote prints whole.
  using TPaperNote = std::function<QString(const QString&)>;
  const TPaperNote& PaperNote() const { return FPaperNote; }
  void SetPaperNote(TPaperNote rule) { FPaperNote = std::move(rule); }
  // Draws the chart into a rectangle of any painter (image, printer, PDF), as paper shows it.
  void Render(QPainter& painter, const QRectF& target);
  QImage RenderImage(const QSize& size);
  // Writes a picture (format from the suffix: bmp, png, jpg), through a temporary file.
  bool SavePicture(const QString& fileName, const QSize& size = {}, int quality = -1);
  void EditCopy(); // the picture to the clipboard

  QSize sizeHint() const override { return {640, 400}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void SetDefaultLook(const QString& fileName, const QString& reason);
  bool ReadLink(int& flags);
  void RaiseDataUpdated(int flags);
  QSizeF ChartSize() const;

  TDataGrid FGrid;
  TChartLook FLook;
  std::vector<TColorBand> FBands;
  std::vector<TColorLine> FLines;
  std::vector<TDrawLine> FDrawLines;
  std::vector<TAnnotation> FAnnotations;
  std::vector<TCategoryGroup> FGroups;
  int FRow = 1, FColumn = 1;
  QString FFileName;
  IRangeReader* FReader = nullptr;
  QString FLinkBook, FLinkRange, FLinkError;
  int FLinkMode = lmNone;
  TDataUpdatedEvent FOnDataUpdated;
  TPointSelectedEvent FOnPointSelected;
  TSeriesSelectedEvent FOnSeriesSelected;
  TPartSelectedEvent FOnPlotSelected, FOnTitleSelected, FOnLegendSelected, FOnFootnoteSelected;
  TAxisSelectedEvent FOnAxisSelected;
  TPaintEvent FOnPaintAfter;
  THitResult FSelection;
  bool FAllowSelections = true, FAllowSeriesSelection = true, FAllowUserChanges = true;
  int FMousePointer = mpDefault;
  bool FShowHint = false;
  QString FHint;
  bool FRepaint = true;
  TPrintInformation FPrintInformation;
  std::unique_ptr<TChartRenderer> FRenderer;
  TPaperNote FPaperNote;
  friend class TChartRenderer;
};

} // namespace zelvane::chart
