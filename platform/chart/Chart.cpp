#include "platform/chart/Chart.h"

#include "platform/chart/ChartRenderer.h"
#include "platform/chart/ChartTemplate.h"
#include "platform/text/AtomicFile.h"
#include "platform/ui/Dialogs.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zelvane::chart {

namespace {
// Ranges larger than this are refused rather than read cell by cell.
constexpr long long kMaxLinkedCells = 200000;
} // namespace

TChart::TChart(QWidget* parent) : QWidget(parent), FRenderer(std::make_unique<TChartRenderer>(*this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
}

TChart::~TChart() = default;

int TChart::SeriesCount() const { return FLook.SeriesInRows ? FGrid.RowCount() : FGrid.ColumnCount(); }

int TChart::PointCount() const { return FLook.SeriesInRows ? FGrid.ColumnCount() : FGrid.RowCount(); }

TSeries& TChart::Series(int n) {
  n = std::max(1, n);
  if (int(FLook.Series.size()) < n) FLook.Series.resize(n);
  return FLook.Series[n - 1];
}

QString TChart::SeriesLabel(int n) const {
  QStringList parts;
  const int levels = FLook.SeriesInRows ? FGrid.RowLabelCount() : FGrid.ColumnLabelCount();
  for (int l = 1; l <= levels; ++l) {
    const QString label = (FLook.SeriesInRows ? FGrid.RowLabel(n, l) : FGrid.ColumnLabel(n, l)).trimmed();
    if (!label.isEmpty()) parts << label;
  }
  return parts.join(u' ');
}

QString TChart::LegendText(int n) const {
  if (n >= 1 && n <= int(FLook.Series.size()) && !FLook.Series[n - 1].LegendText.isEmpty())
    return FLook.Series[n - 1].LegendText;
  return SeriesLabel(n);
}

bool TChart::GetPointValue(int series, int point, double& value) const {
  return FLook.SeriesInRows ? FGrid.GetData(series, point, value) : FGrid.GetData(point, series, value);
}

QString TChart::PointLabel(int point, int level) const {
  return FLook.SeriesInRows ? FGrid.ColumnLabel(point, level) : FGrid.RowLabel(point, level);
}

int TChart::PointLabelLevels() const { return FLook.SeriesInRows ? FGrid.ColumnLabelCount() : FGrid.RowLabelCount(); }

void TChart::ClearZeroPoints() {
  for (int r = 1; r <= FGrid.RowCount(); ++r)
    for (int c = 1; c <= FGrid.ColumnCount(); ++c) {
      double v = 0;
      if (FGrid.GetData(r, c, v) && v == 0) FGrid.SetNull(r, c);
    }
  Changed();
}

void TChart::SetChartType(TChartType type) {
  FLook.ChartType = type;
  Changed();
}

double TChart::ValueAxisMinimum() const {
  double lo = 0, hi = 1;
  FRenderer->AxisLimits(lo, hi);
  return lo;
}

double TChart::ValueAxisMaximum() const {
  double lo = 0, hi = 1;
  FRenderer->AxisLimits(lo, hi);
  return hi;
}

void TChart::SetValueAxisLimits(double minimum, double maximum) {
  FLook.ValueAxis.Auto = false;
  FLook.ValueAxis.Minimum = minimum;
  FLook.ValueAxis.Maximum = maximum;
  Changed();
}

void TChart::SetValueAxisAuto() {
  FLook.ValueAxis.Auto = true;
  Changed();
}

// ---- Templates

void TChart::SetDefaultLook(const QString& fileName, const QString& reason) {
  FLook = TChartLook{};
  Changed();
  ui::MessageDlg(QStringLiteral("Le modèle de graphique « %1 » ne peut être lu (%2) ; le graphique prend sa présentation par défaut.")
                     .arg(QFileInfo(fileName).fileName(), reason),
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
}

bool TChart::ReadTemplate(const QString& fileName) {
  TChartLook look;
  QString error;
  if (fileName.isEmpty()) {
    SetDefaultLook(fileName, QStringLiteral("aucun fichier"));
    return false;
  }
  if (!TChartTemplate::Read(fileName, look, error)) {
    SetDefaultLook(fileName, error);
    return false;
  }
  FLook = look;
  Changed();
  return true;
}

bool TChart::WriteTemplate(const QString& fileName) {
  QString error;
  if (fileName.isEmpty() || !TChartTemplate::Write(fileName, FLook, error)) {
    ui::MessageDlg(QStringLiteral("Le modèle de graphique « %1 » ne peut être enregistré (%2).")
                       .arg(QFileInfo(fileName).fileName(), error.isEmpty() ? QStringLiteral("aucun fichier") : error),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

bool TChart::ReadFromFile() { return ReadTemplate(FFileName); }

bool TChart::WriteToFile() { return WriteTemplate(FFileName); }

// ---- Link

bool TChart::SetLinkRange(const QString& range) {
  FLinkRange = range;
  return FLinkMode != lmAutomatic || Refresh();
}

bool TChart::SetLinkMode(int mode) {
  FLinkMode = mode == lmManual || mode == lmAutomatic ? mode : lmNone;
  return FLinkMode != lmAutomatic || Refresh();
}

bool TChart::ReadLink(int& flags) {
  flags = 0;
  if (FLinkMode == lmNone) {
    FLinkError = QStringLiteral("le graphique n'est lié à aucun classeur");
    return false;
  }
  if (!FReader) {
    FLinkError = QStringLiteral("aucun classeur n'est ouvert");
    return false;
  }
  TRangeAddress address;
  if (ParseRangeAddress(FLinkRange, address)) {
    if (address.Book.isEmpty()) address.Book = FLinkBook;
  } else if (!FReader->ResolveName(FLinkBook, FLinkRange.trimmed(), address)) {
    FLinkError = QStringLiteral("plage introuvable : %1").arg(FLinkRange);
    return false;
  } else if (address.Book.isEmpty()) {
    address.Book = FLinkBook;
  }
  if (!FReader->HasSheet(address.Book, address.Sheet)) {
    FLinkError = QStringLiteral("feuille introuvable : [%1]%2").arg(address.Book, address.Sheet);
    return false;
  }
  if (static_cast<long long>(address.RowCount()) * address.ColumnCount() > kMaxLinkedCells) {
    FLinkError = QStringLiteral("plage trop grande : %1").arg(FLinkRange);
    return false;
  }
  double oldMin = ValueAxisMinimum(), oldMax = ValueAxisMaximum();
  TDataGrid grid;
  ReadRange(*FReader, address, grid);
  const TDataGrid& old = FGrid;
  if (grid.RowCount() != old.RowCount() || grid.ColumnCount() != old.ColumnCount() ||
      grid.RowLabelCount() != old.RowLabelCount() || grid.ColumnLabelCount() != old.ColumnLabelCount()) {
    flags = dufSize | dufValues | dufRowLabels | dufColumnLabels;
  } else {
    for (int r = 1; r <= grid.RowCount(); ++r) {
      for (int c = 1; c <= grid.ColumnCount(); ++c)
        if (grid.IsNull(r, c) != old.IsNull(r, c) || grid.Data(r, c) != old.Data(r, c)) flags |= dufValues;
      for (int l = 1; l <= grid.RowLabelCount(); ++l)
        if (grid.RowLabel(r, l) != old.RowLabel(r, l)) flags |= dufRowLabels;
    }
    for (int c = 1; c <= grid.ColumnCount(); ++c)
      for (int l = 1; l <= grid.ColumnLabelCount(); ++l)
        if (grid.ColumnLabel(c, l) != old.ColumnLabel(c, l)) flags |= dufColumnLabels;
  }
  FGrid = std::move(grid);
  if (ValueAxisMinimum() != oldMin || ValueAxisMaximum() != oldMax) flags |= dufScale;
  FLinkError.clear();
  return true;
}

bool TChart::Refresh() {
  int flags = 0;
  if (!ReadLink(flags)) return false;
  Changed();
  RaiseDataUpdated(flags);
  return true;
}

void TChart::LinkedBookChanged(const QString& book) {
  if (FLinkMode != lmAutomatic) return;
  TRangeAddress address;
  const QString linked = ParseRangeAddress(FLinkRange, address) && !address.Book.isEmpty() ? address.Book : FLinkBook;
  if (book.isEmpty() || book.compare(linked, Qt::CaseInsensitive) == 0) Refresh();
}

void TChart::RaiseDataUpdated(int flags) {
  if (flags != 0 && FOnDataUpdated) {
    const TDataUpdatedEvent handler = FOnDataUpdated; // the handler may detach itself
    handler(flags);
  }
}

// ---- Interaction

QSizeF TChart::ChartSize() const {
  const QSize s = size();
  const bool sized = testAttribute(Qt::WA_Resized) || isVisible();
  return s.width() > 0 && s.height() > 0 && sized ? QSizeF(s) : QSizeF(sizeHint());
}

TChartGeometry TChart::Geometry() const { return FRenderer->Layout(ChartSize()); }

TChartGeometry TChart::Geometry(const QSizeF& size) const { return FRenderer->Layout(size); }

THitResult TChart::HitTest(const QPointF& position) const {
  const TChartGeometry g = Geometry();
  THitResult hit;
  if (const TPointShape* best = g.PointAt(position)) return {cpPoint, best->Series, best->Point, 0};
  if (!g.Slices.empty()) {
    const double dx = position.x() - g.PieCenter.x(), dy = position.y() - g.PieCenter.y();
    if (std::hypot(dx, dy) <= g.PieRadius) {
      double angle = std::atan2(dx, -dy) * 180 / M_PI;
      if (angle < 0) angle += 360;
      int series = 0;
      for (int s = 1; s <= SeriesCount(); ++s)
        if (s > int(FLook.Series.size()) || !FLook.Series[s - 1].Excluded) {
          series = s;
          break;
        }
      for (const TSliceShape& slice : g.Slices)
        if (angle >= slice.StartAngle && angle < slice.StartAngle + slice.Span) return {cpPoint, series, slice.Point, 0};
    }
  }
  for (const TLegendEntry& e : g.LegendEntries)
    if (e.Rect.contains(position)) return {cpLegend, e.Series, 0, 0};
  if (g.LegendRect.contains(position)) return {cpLegend, 0, 0, 0};
  if (g.TitleRect.contains(position)) return {cpTitle, 0, 0, 0};
  if (g.FootnoteRect.contains(position)) return {cpFootnote, 0, 0, 0};
  if (g.Slices.empty()) {
    if (g.ValueAxisRect.contains(position)) return {cpAxis, 0, 0, aiValue};
    if (g.CategoryAxisRect.contains(position)) return {cpAxis, 0, 0, aiCategory};
  }
  if (g.PlotRect.contains(position)) return {cpPlot, 0, 0, 0};
  if (QRectF(QPointF(0, 0), g.Size).contains(position)) hit.Part = cpChart;
  return hit;
}

THitResult TChart::SelectAt(const QPointF& position) {
  if (!FAllowSelections) return FSelection;
  const THitResult hit = HitTest(position);
  bool cancel = false;
  THitResult next = hit;
  switch (hit.Part) {
  case cpPoint:
    if (FAllowSeriesSelection && !((FSelection.Part == cpSeries || FSelection.Part == cpPoint) && FSelection.Series == hit.Series)) {
      next = {cpSeries, hit.Series, 0, 0};
      if (FOnSeriesSelected) FOnSeriesSelected(hit.Series, cancel);
    } else if (FOnPointSelected) {
      FOnPointSelected(hit.Series, hit.Point, cancel);
    }
    break;
  case cpPlot:
    if (FOnPlotSelected) FOnPlotSelected(cancel);
    break;
  case cpTitle:
    if (FOnTitleSelected) FOnTitleSelected(cancel);
    break;
  case cpLegend:
    next = {cpLegend, 0, 0, 0};
    if (FOnLegendSelected) FOnLegendSelected(cancel);
    break;
  case cpFootnote:
    if (FOnFootnoteSelected) FOnFootnoteSelected(cancel);
    break;
  case cpAxis:
    if (FOnAxisSelected) FOnAxisSelected(hit.Index, cancel);
    break;
  default:
    next = {};
    break;
  }
  if (!cancel && !(next == FSelection)) {
    FSelection = next;
    Changed();
  }
  return FSelection;
}

void TChart::ClearSelection() {
  FSelection = {};
  Changed();
}

void TChart::SetMousePointer(int pointer) {
  FMousePointer = pointer;
  switch (pointer) {
  case mpHand: setCursor(Qt::PointingHandCursor); break;
  case mpArrowQuestion: setCursor(Qt::WhatsThisCursor); break;
  default: unsetCursor(); break;
  }
}

void TChart::SetShowHint(bool show) {
  FShowHint = show;
  setToolTip(FShowHint ? FHint : QString());
}

void TChart::SetHint(const QString& hint) {
  FHint = hint;
  setToolTip(FShowHint ? FHint : QString());
}

// ---- Painting and output

void TChart::SetRepaint(bool repaint) {
  FRepaint = repaint;
  if (FRepaint) update();
}

void TChart::Changed() {
  if (FRepaint) update();
}

void TChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FRenderer->Paint(painter, QSizeF(size()), FSelection);
}

void TChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SelectAt(event->position());
  QWidget::mousePressEvent(event);
}

void TChart::Render(QPainter& painter, const QRectF& target) {
  if (target.width() <= 0 || target.height() <= 0) return;
  QRectF place = target;
  if (FPrintInformation.ScaleType != 1) {
    QSizeF s = ChartSize();
    s.scale(target.size(), Qt::KeepAspectRatio);
    place.setSize(s);
    if (FPrintInformation.CenterHorizontally) place.moveLeft(target.left() + (target.width() - s.width()) / 2);
    if (FPrintInformation.CenterVertically) place.moveTop(target.top() + (target.height() - s.height()) / 2);
  }
  // Laid out at 96 pixels per inch, then scaled to the device.
  double dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
  if (dpi <= 0) dpi = 96;
  const QSizeF logical = place.size() * (96.0 / dpi);
  const QString note = Footnote().Text;
  if (FPaperNote) Footnote().Text = FPaperNote(note);
  painter.save();
  painter.translate(place.topLeft());
  painter.scale(place.width() / logical.width(), place.height() / logical.height());
  FRenderer->Paint(painter, logical, THitResult{});
  painter.restore();
  Footnote().Text = note;
}

QImage TChart::RenderImage(const QSize& size) {
  if (size.width() <= 0 || size.height() <= 0) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780); // 96 pixels per inch
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  Render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

bool TChart::SavePicture(const QString& fileName, const QSize& size, int quality) {
  const QSize s = size.isValid() && !size.isEmpty() ? size : ChartSize().toSize();
  const QImage image = RenderImage(s).convertToFormat(QImage::Format_RGB32);
  QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
  if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) format = "bmp";
  return text::WriteFileAtomic(fileName, [&](QFile& file, QString*) { return image.save(&file, format.constData(), quality); });
}

void TChart::EditCopy() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(RenderImage(ChartSize().toSize()));
}

} // namespace zelvane::chart
