/*
 * Drives one chart window over the dossier's parameter book. LoadGraph selects the range of a
 * graph kind, links the chart to it through a range reader and a recalc link, then reads titles,
 * scale and line width from the book. Each later data update runs ChartDataUpdated, which rebuilds
 * the unit labels, period labels, category groups, axis title and legend. The hint methods build
 * tooltip text from point values and the book, so they rely on the labels and unit state that the
 * last update left behind. GraphShared holds the line width and scale text shared by all windows.
 */
#include "main/output/graphs/GraphModel.h"

#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/GraphLabels.h"
#include "main/params/DossierParams.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/DossierSettings.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/ParamCodes.h"
#include "shared/LanguageLibrary.h"
#include "platform/chart/Chart.h"
#include "platform/chart/sheet/BookRangeReader.h"
#include "platform/chart/sheet/ChartRecalcLink.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/NumberText.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <stdexcept>

namespace zelvane::graphs {

using app::DebugTrace;

namespace {

// Book name used in the chart's link, which reads "[admin.ztw]" followed by the sheet name, "!"
// and the selection.
const QString kAdminBook = QStringLiteral("admin.ztw");
// The balance hints read their day figures from this sheet: the caption comes from kHintCaptionRow
// and the values from the rows below it.
constexpr int kHintSheet = 3;
constexpr int kHintCaptionRow = 290;

// Reads a dossier parameter by its numeric code, as text.
QString Param(long long code) { return params::GetParamValue(QString::number(code)); }

// The break-even scenario's caption (0..2): its two title words, the scenarios' or, in the
// three-year plan, the years'.
QString BreakEvenScenarioCaption(int scenario) {
  // Parameter 10010001200 set to "0" selects the block at 760, any other value the block at 700.
  // Scenarios are 10 codes apart, and the second word sits 30 codes after the first. For example,
  // scenario 2 under the 700 block reads codes 10010000720 and 10010000750.
  const long long first = (Param(10010001200) == QLatin1String("0") ? 10010000760LL : 10010000700LL) + 10 * scenario;
  return (ShownTitleWord(Param(first)).trimmed() + QLatin1Char(' ') + ShownTitleWord(Param(first + 30)).trimmed()).trimmed();
}

// The parameter book's sheet and selection come back as they were after the window's reads.
class TKeepSelection {
public:
  // A null book is remembered as null, and both constructor and destructor then do nothing.
  explicit TKeepSelection(sheet::TBook* book) : FBook(book) {
    if (!FBook) return;
    FSheet = FBook->Sheet();
    FArea = FBook->SelectionArea();
  }
  // Errors are swallowed because a throwing destructor would end the program if it ran during the
  // unwinding of another exception.
  ~TKeepSelection() {
    if (!FBook) return;
    try {
      FBook->SetSheet(FSheet);
      FBook->SetSelection(FArea.Row1, FArea.Col1, FArea.Row2, FArea.Col2);
    } catch (const std::exception&) {
    }
  }

private:
  sheet::TBook* FBook;
  int FSheet = 1;
  sheet::TArea FArea;
};

// Labels of the points (categories), whichever way the chart reads its series.
int PointLabelLevels(const chart::TChart& c) {
  // When series run in rows, the points are the grid's columns, so their labels are column labels;
  // otherwise they are row labels.
  return c.Look().SeriesInRows ? c.DataGrid().ColumnLabelCount() : c.DataGrid().RowLabelCount();
}
void SetPointLabel(chart::TChart& c, int point, int level, const QString& text) {
  if (c.Look().SeriesInRows) c.DataGrid().SetColumnLabel(point, level, text);
  else c.DataGrid().SetRowLabel(point, level, text);
}
// Adds a label level to whichever side holds the points; ChartDataUpdated uses it for the extra
// unit-label line.
void AddPointLabelLevel(chart::TChart& c) {
  chart::TDataGrid& g = c.DataGrid();
  if (c.Look().SeriesInRows) g.SetColumnLabelCount(g.ColumnLabelCount() + 1);
  else g.SetRowLabelCount(g.RowLabelCount() + 1);
}
// Adds one point at the end, again on the side that holds the points.
void AddPoint(chart::TChart& c) {
  chart::TDataGrid& g = c.DataGrid();
  if (c.Look().SeriesInRows) g.SetColumnCount(g.ColumnCount() + 1);
  else g.SetRowCount(g.RowCount() + 1);
}

// Rounds to the nearest whole number before grouping, so 1234.6 is shown as 1 235 with the
// locale's separator.
QString Grouped(double value) { return text::FormatFloat(QStringLiteral("#,##0"), std::round(value)); }

QString NoDossierText() { return shared::LanguageText(8647, "Aucun dossier ouvert"); }

} // namespace

// A copy in the user's charts folder wins over the program's own template; the program folder is
// searched without regard to case.
QString GraphTemplatePath(const QString& name) {
  const QString user = QDir(ini::UserDataFolder()).filePath(QStringLiteral("charts/") + name);
  if (QFileInfo::exists(user)) return user;
  return ini::FindFileNoCase(ini::ProgramFolder(), name);
}

// Templates loaded from the program folder are saved under the same file name in the user's charts
// folder, which is created if needed; any other path is saved in place.
QString GraphTemplateSavePath(const QString& loadedFrom) {
  if (!ini::InProgramFolder(loadedFrom)) return loadedFrom;
  QDir dir(ini::UserDataFolder());
  dir.mkpath(QStringLiteral("charts"));
  return dir.filePath(QStringLiteral("charts/") + QFileInfo(loadedFrom).fileName());
}

// Built once on first use. The ini width is kept only if it is a whole number from 1 to 5, so "7"
// or "x" gives 3.
TGraphShared& GraphShared() {
  static TGraphShared shared = [] {
    TGraphShared s;
    bool ok = false;
    const int width = shared::ReadIniString(QStringLiteral("Affichage"), QStringLiteral("EpaisseurLignesGraphiques"), QStringLiteral("3"))
                          .trimmed()
                          .toInt(&ok);
    s.DefaultLineWidth = ok && width >= 1 && width <= 5 ? width : 3;
    return s;
  }();
  return shared;
}

TGraphModel::TGraphModel(chart::TChart& chart, bool inMosaic) : FChart(chart), FInMosaic(inMosaic) { FToolbar.ScaleFirstItem = ScaleItems().front(); }

// The recalc link goes first, then the callback, so no update reaches this half-destroyed model.
// The reader pointer is cleared because FReader, which owns the reader, is destroyed after this
// body runs.
TGraphModel::~TGraphModel() {
  FRecalcLink.reset();
  FChart.SetOnDataUpdated({});
  FChart.SetRangeReader(nullptr);
}

// Every named read goes through here, so a model with no parameter book throws the "no dossier"
// message instead of dereferencing null.
void TGraphModel::SelectRange(const QString& name) {
  if (!FParams) throw std::runtime_error(NoDossierText().toStdString());
  FParams->SetSelection(name);
}

// Returns the text of the named range's top-left cell.
QString TGraphModel::ReadNamedText(const QString& name) {
  SelectRange(name);
  return FParams->Text(FParams->SelStartRow(), FParams->SelStartCol());
}

// Surrounding spaces are trimmed first, so " 3 " gives 3. Empty or non-integer text throws a
// conversion error that quotes the text.
int TGraphModel::ReadCount(const QString& name) {
  const QString text = ReadNamedText(name).trimmed();
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok) throw text::EConvertError(shared::LanguageText(7903, "'%1' n'est pas une valeur entière correcte").arg(text));
  return n;
}

// The history column shows when the history module is on, the history book has a sheet, and row 3
// of its sheet 1 is not hidden. The book's current sheet is put back afterwards.
bool TGraphModel::HistoryColumnShown() const {
  if (!shared::Modules().HistoryModule) return false;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history || history->NumSheets() < 1) return false;
  const int before = history->Sheet();
  history->SetSheet(1);
  const bool hidden = history->RowHidden(3);
  history->SetSheet(before);
  return !hidden;
}

// Kind 1 keeps its titles one column left of its range; every other kind keeps them in column 4.
int TGraphModel::TitleColumn() const { return FKind == 1 ? FRangeFirstCol - 1 : 4; }

// The callback is cleared so that updates during the load don't run ChartDataUpdated on half-built
// state. The book is fetched anew on each load, so a new dossier is picked up. The inner block
// restores the book's selection before ChartDataUpdated runs. A failure leaves its message in
// FLastError, and the result is true only when that message is empty.
bool TGraphModel::LoadGraph(int kind, bool loadTemplate, bool recalculated) {
  FLastError.clear();
  FChart.SetOnDataUpdated({});
  FParams = shared::GetBookByIndex(shared::biParams);
  {
    TKeepSelection keep(FParams.get());
    try {
      Load(kind, loadTemplate, recalculated);
    } catch (const std::exception& e) {
      FLastError = QString::fromUtf8(e.what());
      if (FLastError.isEmpty()) FLastError = shared::LanguageText(8642, "Erreur au chargement du graphique");
    }
  }
  // Repainting is never left off, whatever stopped the load.
  FChart.SetRepaint(true);
  // Runs once with no flags even after a failed load, so labels and legend match whatever the grid
  // now holds; the axis bounds are not re-read.
  ChartDataUpdated(0);
  FChart.SetOnDataUpdated([this](int flags) { ChartDataUpdated(flags); });
  return FLastError.isEmpty();
}

void TGraphModel::Load(int kind, bool loadTemplate, bool recalculated) {
  // Kind 0 reloads the current kind; the toolbar controls follow that kind.
  const int k = kind ? kind : FKind;
  const TKindControls controls = KindControls(k);
  FToolbar.PercentVisible = controls.PercentButton;
  FToolbar.MassesEnabled = controls.MassesEnabled;
  FToolbar.ScenarioVisible = false;
  FToolbar.RampUpVisible = false;
  if (kind) FKind = kind;
  // A kind with no table entry throws here, before the chart is touched.
  if (!GraphKindInfo(FKind)) throw std::runtime_error(shared::LanguageText(8641, "Type de graphique inconnu").toStdString());
  const TGraphKindInfo& info = *GraphKindInfo(FKind);
  FToolbar.TraitsVisible = IsLineKind(FKind);

  // Repainting stays off for the whole rebuild; LoadGraph turns it back on.
  FChart.SetRepaint(false);
  FChart.SetLinkMode(chart::lmNone);
  FChart.CategoryGroups().clear();
  // Columns are counted from 1, so this deletes every data column.
  if (FChart.DataGrid().ColumnCount() > 0) FChart.DataGrid().DeleteColumns(1, FChart.DataGrid().ColumnCount());
  if (!FParams) throw std::runtime_error(NoDossierText().toStdString());
  // A new dossier brings a new parameter book: the link follows it.
  if (!FReader || !FRecalcLink || FLinkedBook != FParams) {
    FRecalcLink.reset();
    FReader = std::make_unique<chart::TBookRangeReader>(FParams->Workspace());
    FRecalcLink = std::make_unique<chart::TChartRecalcLink>(FChart, *FParams);
    FLinkedBook = FParams;
  }
  FChart.SetRangeReader(FReader.get());

  const QString range = QString::fromLatin1(info.Range);
  // Selects the kind's range and remembers its first row and column, then widens the selection one
  // column to the left when the history column shows. A count of 0 means nothing to link.
  // Otherwise the selection spans rowsPerPeriod × count rows; for example, kind 3 with a count of
  // 2 spans 16 rows. The max keeps at least one row when the count is negative.
  const auto periodRows = [&](const QString& countName, int rowsPerPeriod, bool historyColumn) {
    SelectRange(range);
    sheet::TArea a = FParams->SelectionArea();
    FRangeFirstRow = a.Row1;
    FRangeFirstCol = a.Col1;
    if (historyColumn && HistoryColumnShown() && a.Col1 > 1) --a.Col1;
    const int count = ReadCount(countName);
    if (count == 0) return false;
    SelectRange(range);
    FParams->SetSelection(a.Row1, a.Col1, std::max(a.Row1, a.Row1 + rowsPerPeriod * count - 1), a.Col2);
    return true;
  };
  bool link = true;
  switch (FKind) {
  // Break-even: the three scenario captions fill the toolbar, the second one starts selected, and
  // the range is linked as it is.
  case 1: {
    FToolbar.ScenarioItems.clear();
    for (int i = 0; i < 3; ++i) FToolbar.ScenarioItems << BreakEvenScenarioCaption(i);
    FToolbar.ScenarioIndex = 1;
    FToolbar.ScenarioVisible = true;
    SelectRange(range);
    break;
  }
  case 2: link = periodRows(QStringLiteral("AffGrafCount2"), 5, false); break;
  case 3: link = periodRows(QStringLiteral("AffGrafCount"), 8, true); break;
  case 4:
  case 5:
    // Kinds 4 and 5 recalculate the book first, unless the caller says it already has.
    if (!recalculated) FParams->Recalc();
    link = periodRows(QStringLiteral("AffGrafCount"), 5, true);
    FToolbar.MassesImage = FKind == 4 ? 1 : 0;
    FToolbar.MassesVisible = true;
    break;
  // Every other kind links its range as it stands and shows the ramp-up control.
  default:
    SelectRange(range);
    FToolbar.RampUpVisible = true;
    break;
  }
  FRangeName = range;
  FRangeFirstRow = FParams->SelStartRow();
  // Kinds 3 to 5 keep the column that periodRows recorded, because their selection may begin one
  // column further left, at the history column.
  if (FKind != 3 && FKind != 4 && FKind != 5) FRangeFirstCol = FParams->SelStartCol();
  // The selection text and its sheet are captured here to build the link range below.
  const QString selection = FParams->Selection();
  const int selectionSheet = FParams->Sheet();

  // A count of 0 leaves an empty grid, yet titles and an empty series list are still set.
  if (!link) {
    // Nothing to show: an empty plot under its title.
    FChart.DataGrid().Clear();
    UpdateTitles();
    FSeries = BuildSeriesList(QStringList());
    return;
  }
  // A template that cannot be read stops the load, and its file name goes into the error.
  if (loadTemplate) {
    FChart.SetFileName(GraphTemplatePath(QString::fromLatin1(info.Template)));
    if (!FChart.ReadFromFile())
      throw std::runtime_error((shared::LanguageText(8395, "Modèle de graphique illisible : ") + FChart.FileName()).toStdString());
  }
  if (FInMosaic) {
    FChart.Title().WordWrap = true;
    FChart.Title().Style.Size = 8;
  }
  FParams->SetSheet(selectionSheet);
  // The link range is built from the sheet's name and the selection text captured above.
  const QString linkRange = QStringLiteral("[admin.ztw]") + FParams->SheetName(selectionSheet) + QLatin1Char('!') + selection;
  DebugTrace(QStringLiteral("LinkRange = ") + linkRange);
  FChart.SetLinkBook(kAdminBook);
  FChart.SetLinkRange(linkRange);
  // If automatic linking fails, the chart's own link error becomes the load error.
  if (!FChart.SetLinkMode(chart::lmAutomatic)) throw std::runtime_error(FChart.LastLinkError().toStdString());
  UpdateTitles();

  FSeries = BuildSeriesList(FChart);
  UpdateLegendEntries();
  FLoaded = true;
  // A failure to set line widths does not stop the load.
  try {
    ApplyLineWidth();
  } catch (const std::exception&) {
  }

  // The toolbar's scale follows the book's factor; for example, 0.001 is below 0.01 but not below
  // 1e-4, which gives item 1.
  SelectRange(QStringLiteral("FacteurEchelle"));
  FToolbar.ScaleIndex = ScaleItemOfFactor(FParams->Number(FParams->SelStartRow(), FParams->SelStartCol()));
  FToolbar.CloseVisible = true;
  // Layout runs before the axis bounds are read, so automatic bounds are computed. The zoom starts
  // on the full range, rounded to whole numbers.
  FChart.Layout();
  AxisMax = int(std::lround(FChart.ValueAxisMaximum()));
  AxisMin = int(std::lround(FChart.ValueAxisMinimum()));
  ZoomFinish = AxisMax;
  ZoomStart = AxisMin;
  FChart.SetRepaint(true);
  // FTag is 0 only before the first load completes, so the automatic scale is chosen once per
  // model and later loads keep the unit in force.
  if (FTag == 0) AutoScale();
  ApplyAxisTitle();
  FTag = 1;
}

// Titles sit above the range's first row: the title 5 rows above, the axis title 4, the note 3,
// and the caption 5 rows above, one column to the left. For example, a range starting at row 20
// reads its title from row 15 and its note from row 17. Cells outside the sheet give empty text. A
// range that cannot be selected returns Read false.
TGraphModel::TTitles TGraphModel::ReadTitles(const QString& range) {
  TTitles t;
  if (range.isEmpty()) return t;
  FParams = FParams ? FParams : shared::GetBookByIndex(shared::biParams);
  if (!FParams) return t;
  TKeepSelection keep(FParams.get());
  try {
    SelectRange(range);
  } catch (const std::exception&) {
    return t;
  }
  const int row = FParams->SelStartRow();
  // Ranges named "fiSdr…" keep their titles one column left of the range; all others use column 4.
  const int column = range.startsWith(QStringLiteral("fiSdr")) ? FParams->SelStartCol() - 1 : 4;
  const auto cell = [&](int above, int col) { return row - above >= 1 && col >= 1 ? FParams->Text(row - above, col) : QString(); };
  t.Read = true;
  t.Title = cell(5, column);
  t.Note = cell(3, column);
  t.Axis = cell(4, column);
  t.Caption = cell(5, column - 1);
  return t;
}

// Nothing changes when the titles could not be read. The axis title is re-applied so it keeps its
// unit.
void TGraphModel::UpdateTitles() {
  const TTitles t = ReadTitles(FRangeName);
  if (!t.Read) return;
  FChart.Title().Text = t.Title;
  FChart.Footnote().Text = t.Note;
  FAxisTitle = t.Axis;
  ApplyAxisTitle();
  FToolbar.Caption = t.Caption;
  FChart.Changed();
}

// The scenario is clamped to 0–2, giving "fiSdr1" to "fiSdr3"; for example, 5 reads "fiSdr3".
QString TGraphModel::BreakEvenTitle(int scenario) { return ReadTitles(QStringLiteral("fiSdr%1").arg(std::clamp(scenario, 0, 2) + 1)).Title; }

void TGraphModel::ApplyLineWidth() {
  if (!IsLineKind(FKind)) return;
  bool ok = false;
  // The dossier's width is used when it is a whole number of at least 1; otherwise the shared
  // default applies.
  int width = Param(10010004370).trimmed().toInt(&ok);
  if (!ok || width < 1) width = GraphShared().DefaultLineWidth;
  for (int i = 1; i <= FChart.SeriesCount(); ++i) FChart.Series(i).PenWidth = width;
  // The toolbar shows the shared default, not the dossier's width; for example, a default of 3
  // gives index 2.
  FToolbar.TraitsIndex = std::clamp(GraphShared().DefaultLineWidth, 1, 5) - 1;
  FChart.Changed();
}

// The width is clamped to 1–5 and stored in the ini, the dossier and the shared default. Series
// pens change only at the next ApplyLineWidth.
void TGraphModel::SetLineWidth(int width) {
  const int n = std::clamp(width, 1, 5);
  shared::WriteIniString(QStringLiteral("Affichage"), QStringLiteral("EpaisseurLignesGraphiques"), QString::number(n));
  params::SetParamValue(QStringLiteral("10010004370"), QString::number(n));
  GraphShared().DefaultLineWidth = n;
}

void TGraphModel::AutoScale() {
  // The axis's reach on either side of zero: a plot of losses alone is scaled by their size, as
  // the others are by their gains, so that the graphs of one dossier share one unit. A plot with
  // nothing to draw keeps the unit in force.
  if (!HasValues()) return;
  // For example, an axis from −3 000 000 to 250 000 has a reach of 3 000 000. Under item 0 that is
  // below 9 999 999, which gives item 1, thousands.
  const double reach = std::max(std::fabs(FChart.ValueAxisMaximum()), std::fabs(FChart.ValueAxisMinimum()));
  const int item = AutoScaleItem(reach, FToolbar.ScaleIndex);
  FToolbar.ScaleIndex = item;
  SetScale(item);
}

void TGraphModel::SetScale(int item) {
  FParams = FParams ? FParams : shared::GetBookByIndex(shared::biParams);
  if (!FParams) return;
  // ScaleText(2) is "1000000", so the book's factor becomes 1/1000000. remove() strips spaces from
  // the shared ScaleText itself.
  GraphShared().ScaleText = ScaleText(item);
  {
    TKeepSelection keep(FParams.get());
    SelectRange(QStringLiteral("FacteurEchelle"));
    FParams->SetNumber(FParams->SelStartRow(), FParams->SelStartCol(), 1.0 / GraphShared().ScaleText.remove(u' ').toDouble());
  }
  FToolbar.ScaleIndex = item;
  // The recalculation runs after the selection is restored, so the book's values are divided by
  // the new factor.
  FParams->Recalc();
}

void TGraphModel::UpdateScaleUnitItem() {
  QStringList captions;
  // The six currency captions sit 10 codes apart, from 10010004630 to 10010004680.
  for (long long code = 10010004630LL; code <= 10010004680LL; code += 10) captions << Param(code);
  FToolbar.ScaleFirstItem = FirstScaleItem(captions);
}

void TGraphModel::ChartDataUpdated(int flags) {
  // FUpdating stops re-entry when this method's own chart changes trigger another update. The
  // guard clears the flag on every exit, including an exception. Kinds 0 and 1 get no unit or
  // period labels.
  if (FUpdating || FKind == 1 || FKind == 0) return;
  struct TGuard {
    bool& B;
    ~TGuard() { B = false; }
  } guard{FUpdating = true};
  UpdateScaleUnitItem();
  // Only updates flagged as scale changes re-read the axis bounds.
  if (flags & chart::dufScale) {
    AxisMax = int(std::lround(FChart.ValueAxisMaximum()));
    AxisMin = int(std::lround(FChart.ValueAxisMinimum()));
  }
  if (OnDataUpdated) OnDataUpdated();
  const int c = PeriodCount(app::Zelvane().DisplayMode);
  FChart.ClearZeroPoints();
  FUnitLabelsActive = false;
  // Unit labels are active when any of the six own-caption flags (10010004510 to 10010004560) is
  // "1". The extra label level is added only once per update.
  for (int i = 1; i <= 6; ++i)
    if (Param(10010004500LL + 10 * i) == QLatin1String("1") && !FUnitLabelsActive) {
      FUnitLabelsActive = true;
      if (UnitLabelLevel()) AddPointLabelLevel(FChart);
    }
  FColumnUnitLabels = {};
  if (FUnitLabelsActive && !app::GraphPercentageMode()) {
    // The factor stays 1 if "FacteurEchelle" cannot be read.
    double factor = 1;
    if (FParams) {
      TKeepSelection keep(FParams.get());
      try {
        SelectRange(QStringLiteral("FacteurEchelle"));
        factor = FParams->Number(FParams->SelStartRow(), FParams->SelStartCol());
      } catch (const std::exception&) {
      }
    }
    const int points = FChart.PointCount();
    const int levels = PointLabelLevels(FChart);
    // When the extra unit level exists, it is the last level and the period labels sit one level
    // above it.
    const int periodLevel = UnitLabelLevel() ? levels - 1 : levels;
    // For example, 30 points over 6 periods gives 5 points per period. Column i's search starts at
    // point 5 × (i − 1) + 1 and stops at the first point with a period label, which takes that
    // column's unit label.
    const int q = int(std::lround(double(points) / c));
    for (int i = 1; i <= 6 && q > 0; ++i)
      for (int row = q * (i - 1) + 1; row <= points; ++row) {
        if (FChart.PointLabel(row, periodLevel).trimmed().isEmpty()) continue;
        const long long own = 10010004500LL + 10 * i;
        // For column 1, the codes are 10010004510 for the own-caption flag, 10010004870 for the
        // own caption, 10010004630 for the currency caption and 10010004450 for the unit power.
        const QString caption = Param(own) == QLatin1String("1") ? Param(10010004860LL + 10 * i) : Param(10010004620LL + 10 * i);
        const QString label = UnitLabel(Param(10010004440LL + 10 * i), FToolbar.ScaleIndex, factor, caption);
        if (UnitLabelLevel()) {
          SetPointLabel(FChart, row, levels, label);
          // The point after a unit label gets a single space on the unit level.
          if (row < points) SetPointLabel(FChart, row + 1, levels, QStringLiteral(" "));
        }
        FColumnUnitLabels[i - 1] = label;
        break;
      }
  }
  // Kinds 3 to 5 get one more point at the end. Each label is rewritten in its margin and balance
  // form, and the first six non-empty level-1 labels are kept as period captions.
  if (FKind >= 3 && FKind <= 5) {
    AddPoint(FChart);
    FPeriodCaptions = {};
    int captions = 0;
    const int points = FChart.PointCount();
    const int levels = PointLabelLevels(FChart);
    for (int p = 1; p <= points; ++p)
      for (int level = 1; level <= levels; ++level) {
        const QString label = PeriodRowLabel(FChart.PointLabel(p, level), level);
        SetPointLabel(FChart, p, level, label);
        if (level == 1 && !label.trimmed().isEmpty() && captions < 6) FPeriodCaptions[captions++] = label.trimmed();
      }
    FCategoryAxisDisplay = true;
  }
  BuildCategoryGroups();
  ApplyAxisTitle();
  FChart.ValueAxis().LabelFormat = ValueAxisFormat();
  UpdateLegendEntries();
  FChart.Changed();
}

bool TGraphModel::HasValues() const {
  const std::vector<chart::TSeries>& styles = FChart.Look().Series;
  for (int s = 1; s <= FChart.SeriesCount(); ++s) {
    // A series the chart's look excludes is skipped; series beyond the look's list still count.
    if (s <= int(styles.size()) && styles[s - 1].Excluded) continue;
    for (int p = 1; p <= FChart.PointCount(); ++p) {
      double v = 0;
      if (FChart.GetPointValue(s, p, v) && v != 0) return true; // zeros draw nothing
    }
  }
  return false;
}

void TGraphModel::UpdateLegendEntries() {
  // Helper series draw but stay out of the legend, as they stay out of the series list; a plot
  // with nothing to draw shows its sentence alone.
  const bool values = HasValues();
  // Entries show only when something is drawn and the series is one the series list names.
  for (int i = 1; i <= FChart.SeriesCount(); ++i) FChart.Series(i).InLegend = values && IsListedSeries(FChart.SeriesLabel(i));
}

void TGraphModel::ApplyAxisTitle() {
  FAxisUnit.clear();
  // Kinds 3 to 5 in percentage mode show no unit.
  if (!(app::GraphPercentageMode() && FKind >= 3 && FKind <= 5)) {
    QStringList currencies;
    for (long long code = 10010004630LL; code <= 10010004680LL; code += 10) currencies << Param(code);
    // Six equal captions name the currency; none at all leaves the suite's own, the euro.
    QString currency = FirstScaleItem(currencies) == ScaleItems().front() ? QString() : currencies.front().trimmed();
    if (currencies.join(QString()).trimmed().isEmpty()) currency = QStringLiteral("EUR");
    QStringList columns;
    if (FUnitLabelsActive)
      for (const QString& l : FColumnUnitLabels) columns << l;
    FAxisUnit = AxisUnitText(FToolbar.ScaleIndex, currency, columns);
  }
  FChart.ValueAxis().Title = TitleWithUnit(FAxisTitle, FAxisUnit);
  // An automatic axis that leaves 0 out says so.
  if (FChart.ValueAxis().Auto && !FChart.ValueAxis().Title.isEmpty() && (FChart.ValueAxisMinimum() > 0 || FChart.ValueAxisMaximum() < 0))
    FChart.ValueAxis().Title += OffZeroAxisNote();
}

// The bar kinds: one label per period under its group of bars, with the closing date below it; the
// names of the bars are the legend's.
void TGraphModel::BuildCategoryGroups() {
  // Each group starts at a point with a level-1 label and ends before the next one. Trailing
  // points where every series is zero are dropped, but never the first point. For example, starts
  // at points 1 and 6 of 10, with points 9 and 10 all zero, give groups 1–5 and 6–8.
  std::vector<chart::TCategoryGroup>& groups = FChart.CategoryGroups();
  groups.clear();
  if (FKind < 2 || FKind > 5) return;
  const int points = FChart.PointCount();
  const int levels = PointLabelLevels(FChart);
  if (levels < 1) return;
  std::vector<int> starts;
  for (int p = 1; p <= points; ++p)
    if (!FChart.PointLabel(p, 1).trimmed().isEmpty()) starts.push_back(p);
  const auto drawn = [&](int p) {
    for (int s = 1; s <= FChart.SeriesCount(); ++s) {
      double v = 0;
      if (FChart.GetPointValue(s, p, v) && v != 0) return true; // zeros draw nothing
    }
    return false;
  };
  for (size_t k = 0; k < starts.size(); ++k) {
    const int first = starts[k];
    int last = k + 1 < starts.size() ? starts[k + 1] - 1 : points;
    while (last > first && !drawn(last)) --last;
    QString text = FChart.PointLabel(first, 1).trimmed();
    if (levels >= 3) {
      QString closing;
      // The closing date is the first non-empty level-2 label within the group, read only when
      // there are at least three levels.
      for (int p = first; p <= last && closing.isEmpty(); ++p) closing = PeriodRowLabel(FChart.PointLabel(p, 2), 2).trimmed();
      // The period once: a closing already in the label is not repeated under it.
      if (!closing.isEmpty() && !text.contains(closing)) text += QLatin1Char('\n') + closing;
    }
    groups.push_back({first, last, text});
  }
}

void TGraphModel::SelectScenario(int index) {
  // The index is clamped to 0–2. FRangeName takes the range as the chart reports it, so later
  // title reads follow the link.
  const int i = std::clamp(index, 0, 2);
  FToolbar.ScenarioIndex = i;
  FChart.SetLinkRange(QStringLiteral("fiSdr") + QString::number(i + 1));
  FRangeName = FChart.LinkRange();
  UpdateTitles();
  FChart.Refresh();
  UpdateLegendEntries();
}

void TGraphModel::SetPercentMode(bool on, const std::function<void()>& recalculate) {
  app::GraphPercentageMode() = on;
  params::SetParamBool(QString::fromLatin1(app::param::kGraphPercentages), on);
  // The callback runs before the axis title is re-read, so the title cell read below is the one in
  // effect after the recalculation.
  if (recalculate) recalculate();
  if (FRangeName.isEmpty() || !FParams) return;
  TKeepSelection keep(FParams.get());
  try {
    SelectRange(FRangeName);
  } catch (const std::exception&) {
    return;
  }
  // The axis title sits 4 rows above the range, in the column ReadTitles uses.
  const int row = FParams->SelStartRow() - 4;
  const int column = FKind == 1 ? FParams->SelStartCol() - 1 : 4;
  if (row >= 1 && column >= 1) FAxisTitle = FParams->Text(row, column);
  ApplyAxisTitle();
  FChart.Changed();
}

// ------------------------------------------------------------------------------------------------
// Hints

int TGraphModel::RowsPerPeriod() const {
  const int rows = FChart.PointCount();
  const int mode = app::Zelvane().DisplayMode;
  // Display modes 1 and 2 split points into three periods, rounded; other modes into six,
  // truncated. For example, 31 points give 10 in mode 1 and 5 in mode 0.
  return mode == 1 || mode == 2 ? int(std::lround(rows / 3.0)) : rows / 6;
}

QString TGraphModel::FindLabelFrom(int row, int level, int point) const {
  // The nearest label of the point's period at or before the point (its own item), else the
  // first one from the period's start.
  for (int r = std::min(point, FChart.PointCount()); r >= std::max(1, row); --r)
    if (const QString label = FChart.PointLabel(r, level); !label.trimmed().isEmpty()) return label;
  // Searched only after the backward pass finds nothing.
  for (int r = std::max(1, row); r <= FChart.PointCount(); ++r)
    if (const QString label = FChart.PointLabel(r, level); !label.trimmed().isEmpty()) return label;
  return {};
}

QString TGraphModel::PointUnitText(int point) const {
  const bool percentKind = FKind >= 3 && FKind <= 5;
  // Kinds 3 to 5 in percentage mode always show "%".
  if (app::GraphPercentageMode() && percentKind) return QStringLiteral("%");
  if (!FUnitLabelsActive) return FAxisUnit.isEmpty() ? FAxisTitle : FAxisUnit;
  if (FKind == 11) return {};
  const int r = RowsPerPeriod();
  if (r <= 0) return {};
  // Without the unit level, the column follows the period index; for example, 5 rows per period
  // and point 12 give column 2.
  if (!UnitLabelLevel()) return ShortUnitText(FColumnUnitLabels[std::clamp((point - 1) / r, 0, 5)]);
  // v is the first point of the period; for example, point 12 with 5 rows per period gives 11.
  const int v = point - ((point - 1) % r);
  const int levels = PointLabelLevels(FChart);
  QString text;
  for (int f = std::max(1, v); f <= FChart.PointCount(); ++f) {
    const QString label = FChart.PointLabel(f, levels);
    if (label.trimmed().isEmpty()) continue;
    text = label;
    const int step = FKind == 3 ? 8 : 5;
    // At a period's first point (every 8 points in kind 3, every 5 in kinds 4 and 5), kinds 3 to 5
    // take the column's full unit label instead of the point's label.
    if (percentKind && (f - 1) % step == 0 && (f - 1) / step < 6) text = FColumnUnitLabels[(f - 1) / step];
    break;
  }
  return ShortUnitText(text);
}

QString TGraphModel::ComposeHint(int series, int point) {
  QStringList lines;
  if (FKind == 1) ComposeBreakEvenLines(series, point, lines);
  else ComposeKindLines(series, point, lines);
  // Carriage returns become line breaks, blank lines collapse, and trailing breaks are cut. The
  // result is also kept in HintText.
  QString text = lines.join(u'\n');
  text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  while (text.contains(QStringLiteral("\n\n"))) text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
  while (text.endsWith(u'\n')) text.chop(1);
  HintText = text;
  return text;
}

void TGraphModel::ComposeBreakEvenLines(int s, int point, QStringList& lines) {
  const chart::TDataGrid& g = FChart.DataGrid();
  // Series 3, 13 and 15 read the next data column; series 17 reads row 2; other series read their
  // own column.
  const int column = s == 3 ? 4 : s == 13 ? 14 : s == 15 ? 16 : s;
  const int row = s == 17 ? 2 : point;
  lines << FChart.LegendText(s);
  const QString unit = PointUnitText(point);
  const auto value = [&](double v) { return HintValueLine(shared::LanguageText(8644, "Valeur"), Grouped(v) + QLatin1Char(' ') + unit); };
  // a is row 1, column 4, and b is row 1, column 18. With a = 600 and b = 1000, series 3 shows 60%
  // and series 5 shows 40%. A zero b leaves the percentage line out.
  const double a = g.Data(1, 4), b = g.Data(1, 18);
  switch (s) {
  case 1:
  // Series 1 and 7 show their legend text alone.
  case 7: break;
  case 9: lines << value(g.Data(row, 14) - g.Data(row, 16)); break;
  case 11: lines << value(g.Data(row, 16) - g.Data(row, 14)); break;
  case 5:
    if (b != 0) lines << HintValueLine(shared::LanguageText(8644, "Valeur"), Grouped((1 - a / b) * 100) + QLatin1Char('%'));
    break;
  case 3:
    lines << value(g.Data(1, 4));
    if (b != 0) lines << HintValueLine(shared::LanguageText(8645, "Pourcentage au seuil de rentabilité"), Grouped(a / b * 100) + QLatin1Char('%'));
    break;
  default: lines << value(g.Data(row, column)); break;
  }
}

void TGraphModel::ComposeKindLines(int series, int point, QStringList& lines) {
  const bool percent = app::GraphPercentageMode();
  double v = 0;
  FChart.GetPointValue(series, point, v);
  const QString unit = PointUnitText(point);
  // Percentage mode shows one decimal; other modes show grouped whole numbers. Line charts add the
  // point number as the month.
  QString first = HintValueLine(FChart.LegendText(series), (percent ? text::FormatFloat(QStringLiteral("##0.0"), v) : Grouped(v)) + QLatin1Char(' ') + unit);
  const chart::TChartType type = FChart.ChartType();
  if (type == chart::ct3dLine || type == chart::ct2dLine) first += QLatin1Char(' ') + shared::LanguageText(8646, "au mois %1").arg(point);
  // The share of the period's base: column 1 of the point's row of the range.
  double f = 0;
  // f is read from column 1 of sheet "P", at the range's first row plus the point; it stays 0 when
  // that sheet is missing. The hint shows value × f with one decimal.
  if ((FKind >= 3 && FKind <= 5) && !percent && FParams) {
    const int sheetBefore = FParams->Sheet();
    const int paramSheet = FParams->FindSheet(QStringLiteral("P"));
    if (paramSheet > 0) f = FParams->Number(paramSheet, FRangeFirstRow + point, 1);
    FParams->SetSheet(sheetBefore);
    first += QStringLiteral(" (") + text::FormatFloat(QStringLiteral("##0.0"), v * f) + QStringLiteral("%)");
  }
  lines << first;
  if (IsBalanceKind(FKind) && FParams && FParams->NumSheets() >= kHintSheet) {
    static const int col34Masses[] = {5, 6, 11};
    static const int col35Masses[] = {2, 8};
    static const int col34Detail[] = {11, 12, 13, 15, 24, 25, 26};
    static const int col35Detail[] = {2, 3, 4, 5, 6, 7, 17, 18, 19, 20};
    const auto in = [series](const auto& list) { return std::find(std::begin(list), std::end(list), series) != std::end(list); };
    int column = 0;
    // Kind 4 chooses by the masses lists and the other balance kinds by the detail lists. A series
    // in neither list gets no days line.
    if (FKind == 4) column = in(col34Masses) ? 34 : in(col35Masses) ? 35 : 0;
    else column = in(col34Detail) ? 34 : in(col35Detail) ? 35 : 0;
    if (column) {
      const int n = point - 1;
      // The value row starts 5 × ((point − 1) / 5) rows below the caption row, 15 more in display
      // mode 1. For example, point 7 in mode 0 reads row 296.
      const int offset = 5 * (n / 5) + (app::Zelvane().DisplayMode == 1 ? 15 : 0);
      const double days = FParams->Number(kHintSheet, kHintCaptionRow + 1 + offset, column);
      lines << HintValueLine(FParams->Text(kHintSheet, kHintCaptionRow, column),
                             text::FormatFloat(percent ? QStringLiteral("##0.0") : QStringLiteral("##0"), days) + QLatin1Char(' ') + unit);
      if (!percent && lines.size() >= 3) lines[2] += QStringLiteral(" (") + text::FormatFloat(QStringLiteral("##0.0"), days * f) + QStringLiteral("%)");
    }
  }
  AddPeriodLines(series, point, lines);
  // In a mosaic, balance hints drop their first line. A blank last line is removed as well.
  if (FInMosaic && IsBalanceKind(FKind) && !lines.isEmpty()) lines.removeFirst();
  if (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
}

void TGraphModel::AddPeriodLines(int series, int point, QStringList& lines) {
  const int r = RowsPerPeriod();
  if (r <= 0) return;
  // start is the first point of the hovered point's period.
  const int start = point - ((point - 1) % r);
  const int levels = PointLabelLevels(FChart);
  // Set for kinds 3 to 5 by ChartDataUpdated. Levels 2 up to the last period level are prepended,
  // or only level 1 in a mosaic, without their closing word. Each label is prefixed by the point's
  // own level-1 label when that has at least two characters.
  if (FCategoryAxisDisplay) {
    const int last = UnitLabelLevel() ? levels - 1 : levels;
    const int from = FInMosaic ? 1 : 2;
    const int to = FInMosaic ? 1 : last;
    for (int level = from; level <= to; ++level) {
      if (level == 1 && FKind == 3) continue;
      QString label = FindLabelFrom(start, level, point).trimmed();
      label = WithoutClosingWord(label);
      if (label.isEmpty()) continue;
      const QString own = FChart.PointLabel(point, 1).trimmed();
      lines.prepend(own.size() >= 2 ? own + QLatin1Char(' ') + label : label);
    }
  } else if (FKind >= 3 && FKind <= 5) {
    const QString whole = lines.join(u'\n');
    // Otherwise period labels are added only when the hint has a parenthesised share, and outside
    // kind 3 only for the last series.
    if (!whole.contains(u'(') || (FKind != 3 && series != FChart.SeriesCount())) return;
    for (int level = 2; level <= levels; ++level) {
      const QString label = FindLabelFrom(start, level, point).trimmed();
      if (!label.isEmpty()) lines.prepend(label);
    }
  }
}

} // namespace zelvane::graphs
