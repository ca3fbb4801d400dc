#include "platform/chart/ChartRenderer.h"

#include "platform/chart/AxisNumberFormat.h"
#include "platform/chart/Chart.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvane::chart {

double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double e = std::floor(std::log10(raw));
  const double base = std::pow(10.0, e);
  const double f = raw / base;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
  return nice * base;
}

namespace {

constexpr double kPieSize = 0.85;

enum class TBaseKind { Bar, Line, Area, Step, Combination, Pie };

TBaseKind BaseKind(TChartType type) {
  switch (type) {
  case ct3dLine:
  case ct2dLine: return TBaseKind::Line;
  case ct3dArea:
  case ct2dArea: return TBaseKind::Area;
  case ct3dStep:
  case ct2dStep: return TBaseKind::Step;
  case ct3dCombination:
  case ct2dCombination: return TBaseKind::Combination;
  case ct2dPie: return TBaseKind::Pie;
  default: return TBaseKind::Bar;
  }
}

QStringList SplitLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text.split(u'\n');
}

QStringList WrapLines(const QString& text, const QFontMetricsF& fm, double width) {
  QStringList out;
  for (const QString& paragraph : SplitLines(text)) {
    QString line;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
      const QString candidate = line.isEmpty() ? word : line + u' ' + word;
      if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
        out << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    out << line;
  }
  return out;
}


QBrush FillBrush(const TFill& fill, const QRectF& rect) {
  if (fill.Style == fsGradient) {
    QLinearGradient g(rect.topLeft(), fill.GradientDirection == TGradientDirection::gdHorizontal ? rect.topRight()
                                                                                                  : rect.bottomLeft());
    g.setColorAt(0, fill.GradientStart);
    g.setColorAt(1, fill.GradientEnd);
    return QBrush(g);
  }
  if (fill.Style == fsBrush) return QBrush(fill.BrushColor);
  return Qt::NoBrush;
}

// Series drawn with a pen of their own colour: lines, levels and spans.
bool PenDrawn(TSeriesType type) {
  return type == TSeriesType::stLine || type == TSeriesType::stLevel || type == TSeriesType::stSpan;
}

bool IsMark(TSeriesType type) { return type == TSeriesType::stLevel || type == TSeriesType::stSpan; }

// The first value of a series, its one value when it is a level or a span.
std::optional<double> FirstValue(const TPlotSeries& s) {
  for (size_t i = 0; i < s.Values.size(); ++i)
    if (!s.Nulls[i]) return s.Values[i];
  return std::nullopt;
}

const TPlotSeries* FindSeries(const std::vector<TPlotSeries>& all, int number) {
  for (const TPlotSeries& s : all)
    if (s.Number == number) return &s;
  return nullptr;
}

// Where the line of `along` reaches `value`: a point position (0-based, between two points when
// the value lies between theirs); none when the line never reaches it.
std::optional<double> PositionAlong(const TPlotSeries& along, double value) {
  const size_t n = along.Values.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    if (along.Nulls[i] || along.Nulls[i + 1]) continue;
    const double a = along.Values[i], b = along.Values[i + 1];
    if ((value - a) * (value - b) > 0) continue;
    return a == b ? double(i) : double(i) + (value - a) / (b - a);
  }
  if (n == 1 && !along.Nulls[0] && along.Values[0] == value) return 0.0;
  return std::nullopt;
}

} // namespace

std::optional<TMarkLine> MarkLine(const std::vector<TPlotSeries>& all, const TPlotSeries& s) {
  const TPlotSeries* along = FindSeries(all, s.Style.Along);
  const std::optional<double> value = FirstValue(s);
  if (!along || IsMark(along->Type) || !value || !std::isfinite(*value)) return std::nullopt;
  if (s.Type == TSeriesType::stLevel) {
    const std::optional<double> x = PositionAlong(*along, *value);
    if (!x) return std::nullopt;
    return TMarkLine{QPointF(*x, 0), QPointF(*x, *value)};
  }
  if (s.Type != TSeriesType::stSpan) return std::nullopt;
  const TPlotSeries* from = FindSeries(all, s.Style.From);
  const std::optional<double> level = from ? FirstValue(*from) : std::nullopt;
  if (!level) return std::nullopt;
  const std::optional<double> x1 = PositionAlong(*along, *level), x2 = PositionAlong(*along, *level + *value);
  if (!x1 || !x2) return std::nullopt;
  return TMarkLine{QPointF(*x1, *level), QPointF(*x2, *level)};
}

namespace {

// A level: a line from its foot `a` up to `b`, a dot at `b`; a span: a line from `a` to `b` with a
// tick across each end.
void DrawMark(QPainter& painter, TSeriesType type, const QPen& pen, const QPointF& a, const QPointF& b) {
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(a, b);
  const double r = std::max(5.0, pen.widthF() * 2.2);
  if (type == TSeriesType::stLevel) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawEllipse(b, r, r);
  } else {
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    painter.setPen(solid);
    for (const QPointF& p : {a, b}) painter.drawLine(p - QPointF(0, r + 2), p + QPointF(0, r + 2));
  }
  painter.restore();
}

QString JoinLevels(const QStringList& levels) {
  QStringList parts;
  for (const QString& l : levels)
    if (!l.trimmed().isEmpty()) parts << l.trimmed();
  return parts.join(u' ');
}

} // namespace

struct TChartRenderer::TLaidOut {
  TChartGeometry Geometry;
  QStringList TitleLines, FootnoteLines;
  struct TLabel {
    QRectF Rect;
    QString Text;
    QColor Color;
  };
  std::vector<TLabel> ValueLabels, LegendTexts;
  std::vector<QColor> LegendColors;
  std::vector<bool> LegendIsLine;
  std::vector<QPen> LegendPens;      // a line entry's pen as its series draws
  std::vector<bool> LegendMarkers;   // a line entry whose points are marked
  std::vector<TSeriesType> LegendTypes;
  double LegendMarkerWidth = 12;
  QRectF ValueTitleRect, CategoryTitleRect;
  std::vector<TPlotSeries> Series;
  bool Pie = false;
};

TChartRenderer::TChartRenderer(const TChart& chart) : FChart(chart) {}

TChartRenderer::~TChartRenderer() = default;

std::vector<TPlotSeries> TChartRenderer::PlotSeries() const {
  const TChartLook& look = FChart.FLook;
  const int count = FChart.SeriesCount(), points = FChart.PointCount();
  const TBaseKind kind = BaseKind(look.ChartType);
  std::vector<TPlotSeries> out;
  for (int s = 1; s <= count; ++s) {
    const TSeries style = s <= int(look.Series.size()) ? look.Series[s - 1] : TSeries{};
    if (style.Excluded) continue;
    TPlotSeries p;
    p.Number = s;
    p.Style = style;
    TSeriesType fallback = TSeriesType::stBar;
    switch (kind) {
    case TBaseKind::Line: fallback = TSeriesType::stLine; break;
    case TBaseKind::Step: fallback = TSeriesType::stLine; break;
    case TBaseKind::Area: fallback = TSeriesType::stArea; break;
    case TBaseKind::Combination: fallback = s == 1 ? TSeriesType::stBar : TSeriesType::stLine; break;
    default: break;
    }
    p.Type = style.SeriesType == TSeriesType::stDefault ? fallback : style.SeriesType;
    p.Step = kind == TBaseKind::Step && p.Type == TSeriesType::stLine;
    p.Color = style.Color.isValid() ? style.Color : PaletteColor(s);
    p.PenColor = style.PenColor.isValid() ? style.PenColor
                 : PenDrawn(p.Type)           ? p.Color
                                              : p.Color.darker(135);
    p.Values.resize(points);
    p.Nulls.resize(points);
    for (int i = 1; i <= points; ++i) {
      double v = 0;
      const bool present = FChart.GetPointValue(s, i, v);
      p.Values[i - 1] = present ? v : 0;
      p.Nulls[i - 1] = !present;
    }
    out.push_back(std::move(p));
  }
  if (kind != TBaseKind::Pie) DistinctColors(out);
  return out;
}

// Two drawn series never share a colour: a later twin takes the first palette colour no drawn
// series uses, its pen following unless the look gave one of its own.
void DistinctColors(std::vector<TPlotSeries>& series) {
  std::vector<QRgb> used;
  const auto taken = [&used](const QColor& c) { return std::find(used.begin(), used.end(), c.rgb()) != used.end(); };
  for (TPlotSeries& s : series) {
    if (s.Style.Hidden) continue;
    if (taken(s.Color)) {
      QColor fresh;
      for (int n = 1; !fresh.isValid() || taken(fresh); ++n) fresh = PaletteColor(n);
      const bool ownPen = s.Style.PenColor.isValid() && s.Style.PenColor != s.Color;
      s.Color = fresh;
      if (!ownPen) s.PenColor = PenDrawn(s.Type) ? fresh : fresh.darker(135);
    }
    used.push_back(s.Color.rgb());
  }
}

bool StartsOffZero(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return false;
  if (lo > 0) return lo > hi / 2;
  if (hi < 0) return -hi > -lo / 2;
  return false;
}

void TChartRenderer::AxisLimits(double& minimum, double& maximum) const {
  const TChartLook& look = FChart.FLook;
  if (!look.ValueAxis.Auto) {
    minimum = look.ValueAxis.Minimum;
    maximum = look.ValueAxis.Maximum;
    if (!(maximum > minimum)) maximum = minimum + 1;
    return;
  }
  const std::vector<TPlotSeries> series = PlotSeries();
  const int points = FChart.PointCount();
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  bool zero = false;
  auto take = [&](double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  for (int i = 0; i < points; ++i) {
    double barUp = 0, barDown = 0, area = 0;
    bool bars = false, areas = false;
    for (const TPlotSeries& s : series) {
      if (s.Nulls[i] || s.Type == TSeriesType::stSpan) continue;
      const double v = s.Values[i];
      if (s.Type == TSeriesType::stBar) {
        zero = true;
        if (look.Stacking) {
          (v >= 0 ? barUp : barDown) += v;
          bars = true;
        } else {
          take(v);
        }
      } else if (s.Type == TSeriesType::stArea) {
        zero = true;
        if (look.Stacking) {
          area += v;
          areas = true;
          take(area);
        } else {
          take(v);
        }
      } else {
        take(v);
      }
    }
    if (bars) {
      take(barUp);
      take(barDown);
    }
    (void)areas;
  }
  if (!std::isfinite(lo)) {
    lo = 0;
    hi = 1;
  }
  // Lines start from 0 too, unless every value lies beyond half the largest.
  if (!StartsOffZero(lo, hi)) zero = true;
  if (zero) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  }
  if (hi <= lo) {
    if (lo == 0) hi = 1;
    else if (lo > 0) lo = 0;
    else hi = 0;
  }
  const double step = NiceStep((hi - lo) / 8);
  minimum = std::floor(lo / step + 1e-9) * step;
  maximum = std::ceil(hi / step - 1e-9) * step;
  if (maximum <= minimum) maximum = minimum + step;
}

TChartRenderer::TLaidOut TChartRenderer::LayOut(const QSizeF& size) const {
  const TChartLook& look = FChart.FLook;
  TLaidOut out;
  TChartGeometry& g = out.Geometry;
  g.Size = size;
  out.Series = PlotSeries();
  out.Pie = BaseKind(look.ChartType) == TBaseKind::Pie;
  const int points = FChart.PointCount();
  g.PointCount = points;
  QRectF area = QRectF(QPointF(0, 0), size).marginsRemoved(QMarginsF(look.Margins));
  if (area.width() < 10 || area.height() < 10) area = QRectF(QPointF(0, 0), size);

  // Title above, note below.
  if (look.Title.Visible && !look.Title.Text.trimmed().isEmpty()) {
    const QFontMetricsF fm(look.Title.Style.Font());
    out.TitleLines = look.Title.WordWrap ? WrapLines(look.Title.Text, fm, area.width()) : SplitLines(look.Title.Text);
    const double h = out.TitleLines.size() * fm.lineSpacing();
    g.TitleRect = QRectF(area.left(), area.top(), area.width(), h);
    area.setTop(area.top() + h + 6);
  }
  if (look.Footnote.Visible && !look.Footnote.Text.trimmed().isEmpty()) {
    const QFontMetricsF fm(look.Footnote.Style.Font());
    out.FootnoteLines = WrapLines(look.Footnote.Text, fm, area.width());
    const double h = out.FootnoteLines.size() * fm.lineSpacing();
    g.FootnoteRect = QRectF(area.left(), area.bottom() - h, area.width(), h);
    area.setBottom(area.bottom() - h - 4);
  }

  // Legend entries: the shown series, or the slices of a pie.
  if (look.Legend.Visible) {
    const QFontMetricsF fm(look.Legend.Style.Font());
    if (out.Pie) {
      if (!out.Series.empty()) {
        const TPlotSeries& s = out.Series.front();
        for (int i = 0; i < points; ++i) {
          if (s.Nulls[i] || s.Values[i] <= 0) continue;
          QStringList levels;
          for (int l = 1; l <= FChart.PointLabelLevels(); ++l) levels << FChart.PointLabel(i + 1, l);
          const auto it = s.Style.PointColors.find(i + 1);
          out.LegendTexts.push_back({{}, JoinLevels(levels), {}});
          out.LegendColors.push_back(it != s.Style.PointColors.end() ? it->second : PaletteColor(i + 1));
          out.LegendIsLine.push_back(false);
          out.LegendPens.push_back(QPen());
          out.LegendMarkers.push_back(false);
          out.LegendTypes.push_back(TSeriesType::stBar);
          g.LegendEntries.push_back({i + 1, {}});
        }
      }
    } else {
      for (const TPlotSeries& s : out.Series) {
        // Only named series that draw something are listed.
        if (s.Style.Hidden || !s.Style.InLegend) continue;
        if (std::all_of(s.Nulls.begin(), s.Nulls.end(), [](bool null) { return null; })) continue;
        const QString text = FChart.LegendText(s.Number);
        if (text.trimmed().isEmpty()) continue;
        out.LegendTexts.push_back({{}, text, {}});
        out.LegendColors.push_back(PenDrawn(s.Type) ? s.PenColor : s.Color);
        out.LegendIsLine.push_back(PenDrawn(s.Type));
        out.LegendPens.push_back(QPen(s.PenColor, std::max(1.0, s.Style.PenWidth), s.Style.PenStyle, Qt::FlatCap));
        out.LegendMarkers.push_back(s.Style.Markers || s.Type == TSeriesType::stLevel);
        out.LegendTypes.push_back(s.Type);
        g.LegendEntries.push_back({s.Number, {}});
      }
    }
    if (!g.LegendEntries.empty()) {
      // A line's sample is long enough to show its dashes.
      if (std::find(out.LegendIsLine.begin(), out.LegendIsLine.end(), true) != out.LegendIsLine.end()) out.LegendMarkerWidth = 30;
      const double marker = out.LegendMarkerWidth, gap = 6, entryH = std::max(fm.height(), 12.0) + 4;
      const int n = int(g.LegendEntries.size());
      double textW = 0;
      for (const auto& t : out.LegendTexts) textW = std::max(textW, fm.horizontalAdvance(t.Text));
      const double entryW = marker + gap + textW + 14;
      bool vertical = look.Legend.Position == TLegendPosition::lpRight || look.Legend.Position == TLegendPosition::lpLeft;
      // A side legend that would take more than a third of the width, or more than the height,
      // goes below the plot.
      if (vertical && (entryW > area.width() / 3 || n * entryH + 8 > area.height())) vertical = false;
      if (vertical) {
        const double w = entryW;
        const double h = n * entryH + 8;
        const double x = look.Legend.Position == TLegendPosition::lpLeft ? area.left() : area.right() - w;
        g.LegendRect = QRectF(x, area.center().y() - h / 2, w, h);
        for (int i = 0; i < n; ++i)
          g.LegendEntries[i].Rect = QRectF(x + 4, g.LegendRect.top() + 4 + i * entryH, w - 8, entryH);
        if (look.Legend.Position == TLegendPosition::lpLeft) area.setLeft(area.left() + w + 8);
        else area.setRight(area.right() - w - 8);
      } else {
        // Entries in columns of one width, filled row by row and centred.
        const double columnW = std::min(entryW, area.width());
        const int columns = std::clamp(int(area.width() / std::max(1.0, columnW)), 1, n);
        const int rows = (n + columns - 1) / columns;
        const double h = rows * entryH + 4;
        const double top = look.Legend.Position == TLegendPosition::lpTop ? area.top() : area.bottom() - h;
        const double left = area.left() + (area.width() - columns * columnW) / 2;
        g.LegendRect = QRectF(area.left(), top, area.width(), h);
        for (int i = 0; i < n; ++i)
          g.LegendEntries[i].Rect = QRectF(left + (i % columns) * columnW, top + 2 + (i / columns) * entryH, columnW, entryH);
        if (look.Legend.Position == TLegendPosition::lpTop) area.setTop(area.top() + h + 4);
        else area.setBottom(area.bottom() - h - 4);
      }
      for (size_t i = 0; i < g.LegendEntries.size(); ++i) out.LegendTexts[i].Rect = g.LegendEntries[i].Rect;
    }
  }

  if (out.Pie) {
    g.PlotRect = area;
    g.PieCenter = area.center();
    g.PieRadius = std::min(area.width(), area.height()) / 2 * kPieSize;
    if (!out.Series.empty()) {
      const TPlotSeries& s = out.Series.front();
      double total = 0;
      for (int i = 0; i < points; ++i)
        if (!s.Nulls[i] && s.Values[i] > 0) total += s.Values[i];
      double angle = 0;
      for (int i = 0; i < points && total > 0; ++i) {
        if (s.Nulls[i] || s.Values[i] <= 0) continue;
        const double span = s.Values[i] / total * 360;
        g.Slices.push_back({i + 1, angle, span});
        angle += span;
      }
    }
    return out;
  }

  // Axes: category label levels under the plot, value labels and title at its left.
  const TAxisLook& cat = look.CategoryAxis;
  const TAxisLook& val = look.ValueAxis;
  const int levels = FChart.PointLabelLevels();
  const QFontMetricsF catFm(cat.LabelStyle.Font());
  std::vector<double> levelHeights(levels, 0);
  double catH = 0;
  const std::vector<TCategoryGroup>& groups = FChart.FGroups;
  if (cat.Visible && points > 0 && !groups.empty()) {
    // Group labels wrap at word boundaries within their group (the plot's width estimated).
    const double cell = std::max(1.0, area.width() * 0.92) / points;
    int lines = 0;
    for (const TCategoryGroup& gr : groups) {
      const double width = (std::max(gr.FirstPoint, gr.LastPoint) - gr.FirstPoint + 1) * cell;
      lines = std::max(lines, int(WrapLines(gr.Text.trimmed(), catFm, width).size()));
    }
    catH = lines * catFm.lineSpacing() + 2 + 4;
  } else if (cat.Visible && points > 0) {
    for (int l = 1; l <= levels; ++l) {
      int lines = 0;
      for (int i = 1; i <= points; ++i) {
        const QString label = FChart.PointLabel(i, l);
        if (!label.trimmed().isEmpty()) lines = std::max(lines, int(SplitLines(label.trimmed()).size()));
      }
      levelHeights[l - 1] = lines > 0 ? lines * catFm.lineSpacing() + 2 : 0;
      catH += levelHeights[l - 1];
    }
    catH += 4;
  }
  double catTitleH = 0;
  if (cat.Visible && cat.TitleVisible && !cat.Title.trimmed().isEmpty())
    catTitleH = QFontMetricsF(cat.TitleStyle.Font()).lineSpacing() + 2;
  double valTitleW = 0;
  if (val.Visible && val.TitleVisible && !val.Title.trimmed().isEmpty())
    valTitleW = QFontMetricsF(val.TitleStyle.Font()).lineSpacing() + 4;

  double minimum = 0, maximum = 1;
  AxisLimits(minimum, maximum);
  g.AxisMinimum = minimum;
  g.AxisMaximum = maximum;
  const QFontMetricsF valFm(val.LabelStyle.Font());
  auto ticks = [&](double plotHeight) {
    std::vector<double> t;
    const double span = maximum - minimum;
    double step = NiceStep(span / 8);
    while (step < span && plotHeight * step / span < val.LabelSpacing) step = NiceStep(step * 1.01 + step);
    // A step past the whole span would leave the minimum alone: both ends are labelled instead.
    if (span > 0 && step > span) step = span;
    // A step finer than the label format shows would repeat labels: it grows until they differ.
    for (int round = 0; round < 20; ++round) {
      t.clear();
      const double first = std::ceil(minimum / step - 1e-9) * step;
      for (double v = first; v <= maximum + step * 1e-9 && t.size() < 200; v += step) t.push_back(std::abs(v) < step * 1e-9 ? 0 : v);
      bool repeated = false;
      for (size_t i = 1; i < t.size() && !repeated; ++i)
        repeated = FormatAxisNumber(val.LabelFormat, t[i]).Text == FormatAxisNumber(val.LabelFormat, t[i - 1]).Text;
      if (!repeated || step >= span) break;
      step = NiceStep(step * 1.01);
    }
    return t;
  };
  const double topRoom = valFm.height() / 2;
  g.Ticks = ticks(area.height() - catH - catTitleH - topRoom);
  double labelW = 0;
  if (val.Visible)
    for (double t : g.Ticks) labelW = std::max(labelW, valFm.horizontalAdvance(FormatAxisNumber(val.LabelFormat, t).Text));
  if (labelW > 0) labelW += 6;
  g.PlotRect = QRectF(area.left() + valTitleW + labelW, area.top() + topRoom,
                      area.width() - valTitleW - labelW - 6, area.height() - topRoom - catH - catTitleH);
  if (g.PlotRect.width() < 1) g.PlotRect.setWidth(1);
  if (g.PlotRect.height() < 1) g.PlotRect.setHeight(1);
  g.Ticks = ticks(g.PlotRect.height());
  g.ValueAxisRect = QRectF(area.left(), g.PlotRect.top() - topRoom, valTitleW + labelW, g.PlotRect.height() + 2 * topRoom);
  g.CategoryAxisRect = QRectF(g.PlotRect.left(), g.PlotRect.bottom(), g.PlotRect.width(), catH + catTitleH);

  if (val.Visible) {
    for (double t : g.Ticks) {
      const TFormattedNumber f = FormatAxisNumber(val.LabelFormat, t);
      const double y = g.ValueToY(t);
      out.ValueLabels.push_back({QRectF(area.left() + valTitleW, y - valFm.height() / 2, labelW - 6, valFm.height()),
                                 f.Text, f.Color.isValid() ? f.Color : val.LabelStyle.Color});
    }
    if (valTitleW > 0) out.ValueTitleRect = QRectF(area.left(), g.PlotRect.top(), valTitleW, g.PlotRect.height());
  }
  if (catTitleH > 0)
    out.CategoryTitleRect = QRectF(g.PlotRect.left(), g.PlotRect.bottom() + catH, g.PlotRect.width(), catTitleH);

  // Category labels: the groups when given, else a label spans the points up to the next one of
  // its level.
  if (cat.Visible && points > 0 && !groups.empty()) {
    const double cell = g.PlotRect.width() / points;
    for (const TCategoryGroup& gr : groups) {
      const int first = std::clamp(gr.FirstPoint, 1, points), last = std::clamp(gr.LastPoint, first, points);
      g.CategoryLabels.push_back({1, first, last, QRectF(g.PlotRect.left() + (first - 1) * cell, g.PlotRect.bottom() + 4,
                                                          (last - first + 1) * cell, catH - 4),
                                  gr.Text.trimmed()});
    }
  } else if (cat.Visible && points > 0) {
    const double cell = g.PlotRect.width() / points;
    double y = g.PlotRect.bottom() + 4;
    for (int l = 1; l <= levels; ++l) {
      const double h = levelHeights[l - 1];
      std::vector<int> starts;
      for (int i = 1; i <= points; ++i)
        if (!FChart.PointLabel(i, l).trimmed().isEmpty()) starts.push_back(i);
      double widest = 0;
      bool single = true;
      for (size_t k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : points + 1;
        if (end - starts[k] > 1) single = false;
        for (const QString& line : SplitLines(FChart.PointLabel(starts[k], l).trimmed()))
          widest = std::max(widest, catFm.horizontalAdvance(line));
      }
      // Labels one point wide that do not fit are thinned out.
      const int every = single && cell > 0 ? std::max(1, int(std::ceil((widest + 4) / cell))) : 1;
      const size_t firstOfLevel = g.CategoryLabels.size();
      for (size_t k = 0; k < starts.size(); ++k) {
        if (every > 1 && (starts[k] - 1) % every != 0) continue;
        const int end = k + 1 < starts.size() ? starts[k + 1] : points + 1;
        double left = g.PlotRect.left() + (starts[k] - 1) * cell;
        double width = (end - starts[k]) * cell;
        const int last = every > 1 ? std::min(points, starts[k] + every - 1) : end - 1;
        if (every > 1) {
          // A thinned label under its own point, whole inside the picture.
          width = std::min(widest + 4, area.width());
          left = std::clamp(left + cell / 2 - width / 2, area.left(), area.right() - width);
          // Pushed in from an edge onto the label before it: that one gives way.
          if (g.CategoryLabels.size() > firstOfLevel && g.CategoryLabels.back().Rect.right() > left + 0.5) g.CategoryLabels.pop_back();
        }
        g.CategoryLabels.push_back({l, starts[k], last, QRectF(left, y, width, h), FChart.PointLabel(starts[k], l).trimmed()});
      }
      y += h;
    }
  }

  // Point shapes, in the layout Qt Charts gives bars: one slot per bar series in a category.
  const double cell = points > 0 ? g.PlotRect.width() / points : 0;
  const double barW = look.BarWidth * cell;
  int barSeries = 0;
  for (const TPlotSeries& s : out.Series)
    if (s.Type == TSeriesType::stBar) ++barSeries;
  std::vector<double> up(points, 0), down(points, 0), areaSum(points, 0);
  int slot = 0;
  for (const TPlotSeries& s : out.Series) {
    if (IsMark(s.Type)) {
      // One point, at the mark of a level, in the middle of a span.
      const std::optional<TMarkLine> m = s.Style.Hidden ? std::nullopt : MarkLine(out.Series, s);
      if (!m) continue;
      const QPointF end = s.Type == TSeriesType::stLevel ? m->End : (m->Start + m->End) / 2;
      const QPointF c(g.PointToX(end.x()), g.ValueToY(end.y()));
      if (!g.PlotRect.adjusted(-1, -1, 1, 1).contains(c)) continue;
      const double half = std::max(5.0, s.Style.PenWidth + 2);
      g.Points.push_back({s.Number, 1, QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half), c, false});
      continue;
    }
    for (int i = 0; i < points; ++i) {
      if (s.Nulls[i]) continue;
      const double v = s.Values[i];
      const double cx = g.PointToX(i);
      if (s.Type == TSeriesType::stBar) {
        double base = 0, left = cx - barW / 2, width = barW;
        if (look.Stacking) {
          base = v >= 0 ? up[i] : down[i];
          (v >= 0 ? up[i] : down[i]) += v;
        } else {
          left += slot * barW / barSeries;
          width = barW / barSeries;
        }
        QRectF r(QPointF(left, g.ValueToY(base + v)), QPointF(left + width, g.ValueToY(base)));
        r = r.normalized().intersected(g.PlotRect);
        if (s.Style.Hidden || r.isEmpty()) continue;
        g.Points.push_back({s.Number, i + 1, r, r.center(), true});
      } else {
        double y = v;
        if (s.Type == TSeriesType::stArea && look.Stacking) y = areaSum[i] += v;
        const QPointF c(cx, g.ValueToY(y));
        if (s.Style.Hidden || !g.PlotRect.adjusted(-1, -1, 1, 1).contains(c)) continue;
        const double half = std::max(5.0, s.Style.PenWidth + 2);
        g.Points.push_back({s.Number, i + 1, QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half), c, false});
      }
    }
    if (s.Type == TSeriesType::stBar) ++slot;
  }
  return out;
}

TChartGeometry TChartRenderer::Layout(const QSizeF& size) const { return LayOut(size).Geometry; }

void TChartRenderer::BuildSeries(const std::vector<TPlotSeries>& series) {
  if (!FScene) {
    FScene = std::make_unique<QGraphicsScene>();
    FQChart = new QChart;
    FQChart->setAnimationOptions(QChart::NoAnimation);
    FQChart->legend()->hide();
    FQChart->setBackgroundVisible(false);
    FQChart->setPlotAreaBackgroundVisible(false);
    FQChart->setDropShadowEnabled(false);
    FQChart->setMargins(QMargins(0, 0, 0, 0));
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setVisible(false);
    y->setVisible(false);
    FQChart->addAxis(x, Qt::AlignBottom);
    FQChart->addAxis(y, Qt::AlignLeft);
    FScene->addItem(FQChart);
  }
  FQChart->removeAllSeries();
  const TChartLook& look = FChart.FLook;
  const auto axes = [this](QAbstractSeries* s) {
    FQChart->addSeries(s);
    for (QAbstractAxis* a : FQChart->axes()) s->attachAxis(a);
  };
  if (BaseKind(look.ChartType) == TBaseKind::Pie) {
    if (series.empty()) return;
    const TPlotSeries& s = series.front();
    auto* pie = new QPieSeries;
    pie->setPieSize(kPieSize);
    for (int i = 0; i < int(s.Values.size()); ++i) {
      if (s.Nulls[i] || s.Values[i] <= 0) continue;
      auto* slice = pie->append(QString(), s.Values[i]);
      const auto it = s.Style.PointColors.find(i + 1);
      slice->setBrush(it != s.Style.PointColors.end() ? it->second : PaletteColor(i + 1));
      slice->setPen(QPen(Qt::white, 1));
    }
    FQChart->addSeries(pie);
    return;
  }
  QAbstractBarSeries* bars = nullptr;
  for (const TPlotSeries& s : series) {
    if (s.Type != TSeriesType::stBar) continue;
    if (!bars) {
      bars = look.Stacking ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries) : new QBarSeries;
      bars->setBarWidth(look.BarWidth);
    }
    auto* set = new QBarSet(QString());
    for (int i = 0; i < int(s.Values.size()); ++i) set->append(s.Nulls[i] ? 0 : s.Values[i]);
    if (s.Style.Hidden) {
      set->setBrush(Qt::NoBrush);
      set->setPen(Qt::NoPen);
    } else {
      set->setBrush(s.Color);
      set->setPen(s.Style.PenWidth > 0 ? QPen(s.PenColor, 1) : QPen(Qt::NoPen));
    }
    bars->append(set);
  }
  if (bars) axes(bars);
  // Lines and areas are cut at empty points; stacked areas sit on the ones before them.
  std::vector<double> stack(FChart.PointCount(), 0);
  for (const TPlotSeries& s : series) {
    if (s.Type == TSeriesType::stBar || IsMark(s.Type)) continue;
    const bool area = s.Type == TSeriesType::stArea;
    const bool stacked = area && look.Stacking;
    std::vector<double> base = stack;
    if (stacked)
      for (int i = 0; i < int(s.Values.size()); ++i)
        if (!s.Nulls[i]) stack[i] += s.Values[i];
    if (s.Style.Hidden) continue;
    int i = 0;
    const int n = int(s.Values.size());
    while (i < n) {
      if (s.Nulls[i]) {
        ++i;
        continue;
      }
      auto* upper = new QLineSeries;
      auto* lower = area ? new QLineSeries : nullptr;
      const bool lone = i + 1 >= n || s.Nulls[i + 1]; // a single point makes no line: its marker shows it
      for (; i < n && !s.Nulls[i]; ++i) {
        const double top = stacked ? stack[i] : s.Values[i];
        if (s.Step) {
          upper->append(i - 0.5, top);
          upper->append(i + 0.5, top);
        } else {
          upper->append(i, top);
        }
        if (lower) lower->append(i, stacked ? base[i] : 0);
      }
      QPen pen(s.PenColor, std::max(0.5, s.Style.PenWidth), s.Style.PenStyle);
      if (area) {
        auto* a = new QAreaSeries(upper, lower);
        upper->setParent(a);
        if (lower) lower->setParent(a);
        QColor fill = s.Color;
        a->setBrush(fill);
        a->setPen(s.Style.PenWidth > 0 ? QPen(s.PenColor, 1) : QPen(Qt::NoPen));
        axes(a);
      } else {
        upper->setPen(pen);
        const bool markers = s.Style.Markers || (lone && !s.Step);
        upper->setPointsVisible(markers);
        if (markers) upper->setMarkerSize(std::max(6.0, s.Style.PenWidth * 3));
        axes(upper);
      }
    }
  }
}

void TChartRenderer::Paint(QPainter& painter, const QSizeF& size, const THitResult& selection) {
  const TChartLook& look = FChart.FLook;
  const TLaidOut lo = LayOut(size);
  const TChartGeometry& g = lo.Geometry;
  const QRectF all(QPointF(0, 0), size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(all, Qt::IntersectClip);
  painter.fillRect(all, FillBrush(look.Backdrop, all));
  if (look.PlotBackdrop.Style != fsNull) painter.fillRect(g.PlotRect, FillBrush(look.PlotBackdrop, g.PlotRect));

  auto valueBand = [&](double a, double b) {
    const double y1 = g.ValueToY(std::max(a, b)), y2 = g.ValueToY(std::min(a, b));
    return QRectF(g.PlotRect.left(), y1, g.PlotRect.width(), y2 - y1).intersected(g.PlotRect);
  };
  auto drawBands = [&](bool behind) {
    for (const TColorBand& b : FChart.FBands) {
      if (!b.Active || b.DrawBehind != behind || lo.Pie) continue;
      QColor c = b.Color;
      c.setAlphaF(std::clamp(1.0 - b.Transparency / 100.0, 0.0, 1.0));
      painter.setBrush(QBrush(c, b.BrushStyle));
      painter.setPen(b.PenStyle == Qt::NoPen ? QPen(Qt::NoPen) : QPen(b.PenColor, 1, b.PenStyle));
      painter.drawRect(valueBand(b.StartValue, b.EndValue));
    }
  };

  if (!lo.Pie) {
    if (look.ValueAxis.GridVisible) {
      painter.setPen(QPen(look.ValueAxis.GridColor, 0, look.ValueAxis.GridStyle));
      for (double t : g.Ticks) {
        const double y = g.ValueToY(t);
        painter.drawLine(QPointF(g.PlotRect.left(), y), QPointF(g.PlotRect.right(), y));
      }
    }
    if (look.CategoryAxis.GridVisible && g.PointCount > 0) {
      painter.setPen(QPen(look.CategoryAxis.GridColor, 0, look.CategoryAxis.GridStyle));
      for (int i = 1; i < g.PointCount; ++i) {
        const double x = g.PointToX(i - 0.5);
        painter.drawLine(QPointF(x, g.PlotRect.top()), QPointF(x, g.PlotRect.bottom()));
      }
    }
    drawBands(true);
  }

  // The series, drawn by Qt Charts.
  if (!FBuilt || !(FBuiltLook == look) || !(FBuiltGrid == FChart.FGrid)) {
    BuildSeries(lo.Series);
    FBuiltLook = look;
    FBuiltGrid = FChart.FGrid;
    FBuilt = true;
  }
  if (FQChart && !FQChart->series().isEmpty()) {
    FQChart->setGeometry(all);
    FQChart->setPlotArea(g.PlotRect);
    const auto axes = FQChart->axes();
    for (QAbstractAxis* a : axes) {
      auto* v = static_cast<QValueAxis*>(a);
      if (a->orientation() == Qt::Horizontal) v->setRange(-0.5, std::max(1, g.PointCount) - 0.5);
      else v->setRange(g.AxisMinimum, g.AxisMaximum);
    }
    painter.save();
    painter.setClipRect(lo.Pie ? all : g.PlotRect, Qt::IntersectClip);
    FScene->render(&painter, all, all);
    painter.restore();
  }
  // Levels and spans, over the lines that place them.
  if (!lo.Pie) {
    painter.save();
    painter.setClipRect(g.PlotRect.adjusted(-8, -8, 8, 8), Qt::IntersectClip);
    for (const TPlotSeries& s : lo.Series) {
      if (!IsMark(s.Type) || s.Style.Hidden) continue;
      const std::optional<TMarkLine> m = MarkLine(lo.Series, s);
      if (!m) continue;
      const double base = std::clamp(0.0, g.AxisMinimum, g.AxisMaximum);
      const QPointF a(g.PointToX(m->Start.x()), g.ValueToY(s.Type == TSeriesType::stLevel ? base : m->Start.y()));
      const QPointF b(g.PointToX(m->End.x()), g.ValueToY(m->End.y()));
      DrawMark(painter, s.Type, QPen(s.PenColor, std::max(1.0, s.Style.PenWidth), s.Style.PenStyle, Qt::FlatCap), a, b);
    }
    painter.restore();
  }

  // Bars coloured one by one.
  for (const TPointShape& p : g.Points) {
    if (!p.IsBar) continue;
    for (const TPlotSeries& s : lo.Series) {
      if (s.Number != p.Series) continue;
      const auto it = s.Style.PointColors.find(p.Point);
      if (it == s.Style.PointColors.end()) break;
      painter.setBrush(it->second);
      painter.setPen(QPen(it->second.darker(135), 1));
      painter.drawRect(p.Rect);
      break;
    }
  }

  if (!lo.Pie) {
    const TAxisLook& val = look.ValueAxis;
    const TAxisLook& cat = look.CategoryAxis;
    if (val.LineVisible) {
      painter.setPen(QPen(val.LineColor, 1));
      painter.drawLine(g.PlotRect.topLeft(), g.PlotRect.bottomLeft());
    }
    if (cat.LineVisible) {
      const double y = g.AxisMinimum < 0 && g.AxisMaximum > 0 ? g.ValueToY(0) : g.PlotRect.bottom();
      painter.setPen(QPen(cat.LineColor, 1));
      painter.drawLine(QPointF(g.PlotRect.left(), y), QPointF(g.PlotRect.right(), y));
    }
    painter.setFont(val.LabelStyle.Font());
    for (const auto& l : lo.ValueLabels) {
      painter.setPen(l.Color);
      painter.drawText(l.Rect, Qt::AlignRight | Qt::AlignVCenter, l.Text);
    }
    if (!lo.ValueTitleRect.isEmpty()) {
      painter.save();
      painter.setFont(val.TitleStyle.Font());
      painter.setPen(val.TitleStyle.Color);
      painter.translate(lo.ValueTitleRect.center());
      painter.rotate(-90);
      const QRectF r(-lo.ValueTitleRect.height() / 2, -lo.ValueTitleRect.width() / 2, lo.ValueTitleRect.height(),
                     lo.ValueTitleRect.width());
      painter.drawText(r, Qt::AlignCenter, QFontMetricsF(painter.font()).elidedText(val.Title, Qt::ElideRight, r.width()));
      painter.restore();
    }
    painter.setFont(cat.LabelStyle.Font());
    const QFontMetricsF catFm(painter.font());
    painter.setPen(cat.LabelStyle.Color);
    const bool wrap = !FChart.FGroups.empty();
    for (const TCategoryLabel& l : g.CategoryLabels) {
      QStringList lines = wrap ? WrapLines(l.Text, catFm, l.Rect.width()) : SplitLines(l.Text);
      for (QString& line : lines) line = catFm.elidedText(line, Qt::ElideRight, l.Rect.width());
      painter.drawText(l.Rect, Qt::AlignHCenter | Qt::AlignTop, lines.join(u'\n'));
    }
    if (!lo.CategoryTitleRect.isEmpty()) {
      painter.setFont(cat.TitleStyle.Font());
      painter.setPen(cat.TitleStyle.Color);
      painter.drawText(lo.CategoryTitleRect, Qt::AlignCenter, cat.Title);
    }

    drawBands(false);
    for (const TColorLine& l : FChart.FLines) {
      if (!l.Active) continue;
      const double y = g.ValueToY(l.Value);
      if (y < g.PlotRect.top() - 1 || y > g.PlotRect.bottom() + 1) continue;
      painter.setPen(QPen(l.Color, l.Width, l.Style));
      painter.drawLine(QPointF(g.PlotRect.left(), y), QPointF(g.PlotRect.right(), y));
    }
    painter.save();
    painter.setClipRect(g.PlotRect, Qt::IntersectClip);
    for (const TDrawLine& l : FChart.FDrawLines) {
      if (!l.Active) continue;
      painter.setPen(QPen(l.Color, l.Width, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(g.PointToX(l.Start.x()), g.ValueToY(l.Start.y())),
                       QPointF(g.PointToX(l.End.x()), g.ValueToY(l.End.y())));
    }
    painter.restore();
  }

  for (const TAnnotation& a : FChart.FAnnotations) {
    if (!a.Active || a.Text.isEmpty()) continue;
    painter.setFont(a.Style.Font());
    const QFontMetricsF fm(painter.font());
    const QStringList lines = SplitLines(a.Text);
    double w = 0;
    for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
    const QRectF r(a.Position, QSizeF(w + 4, lines.size() * fm.lineSpacing() + 2));
    if (!a.Transparent) painter.fillRect(r, a.BackColor);
    if (a.Frame) {
      painter.setPen(QPen(a.Style.Color, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
    }
    painter.setPen(a.Style.Color);
    painter.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'));
  }

  if (!lo.TitleLines.isEmpty()) {
    painter.setFont(look.Title.Style.Font());
    painter.setPen(look.Title.Style.Color);
    painter.drawText(g.TitleRect, Qt::AlignHCenter | Qt::AlignTop, lo.TitleLines.join(u'\n'));
  }
  if (!lo.FootnoteLines.isEmpty()) {
    painter.setFont(look.Footnote.Style.Font());
    painter.setPen(look.Footnote.Style.Color);
    const int align = look.Footnote.LocationType == 6 ? Qt::AlignLeft
                      : look.Footnote.LocationType == 7 ? Qt::AlignRight
                                                        : Qt::AlignHCenter;
    painter.drawText(g.FootnoteRect, align | Qt::AlignTop, lo.FootnoteLines.join(u'\n'));
  }
  if (!g.LegendEntries.empty()) {
    painter.setFont(look.Legend.Style.Font());
    const QFontMetricsF fm(painter.font());
    for (size_t i = 0; i < g.LegendEntries.size(); ++i) {
      const QRectF r = g.LegendEntries[i].Rect;
      const QRectF marker(r.left(), r.center().y() - 6, lo.LegendMarkerWidth, 12);
      if (IsMark(lo.LegendTypes[i])) {
        // A level stands up in its sample, a span lies across it.
        const double h = marker.height() / 2;
        const QPointF c = marker.center();
        if (lo.LegendTypes[i] == TSeriesType::stLevel) DrawMark(painter, lo.LegendTypes[i], lo.LegendPens[i], c + QPointF(0, h), c - QPointF(0, h - 2));
        else DrawMark(painter, lo.LegendTypes[i], lo.LegendPens[i], QPointF(marker.left() + 2, c.y()), QPointF(marker.right() - 2, c.y()));
      } else if (lo.LegendIsLine[i]) {
        // The sample is drawn as the series: its colour, width and dashes, and its mark.
        painter.setPen(lo.LegendPens[i]);
        painter.drawLine(QPointF(marker.left(), marker.center().y()), QPointF(marker.right(), marker.center().y()));
        if (lo.LegendMarkers[i]) {
          painter.setPen(Qt::NoPen);
          painter.setBrush(lo.LegendPens[i].color());
          painter.drawEllipse(marker.center(), 3.5, 3.5);
        }
      } else {
        painter.setPen(QPen(lo.LegendColors[i].darker(135), 1));
        painter.setBrush(lo.LegendColors[i]);
        const QRectF box(marker.left(), marker.top(), 12, 12);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
      }
      painter.setPen(look.Legend.Style.Color);
      const QRectF text(marker.right() + 6, r.top(), r.right() - marker.right() - 6, r.height());
      painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(lo.LegendTexts[i].Text, Qt::ElideRight, text.width()));
    }
  }

  if (look.Border) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
  }

  // Marks around the selected part.
  QRectF selected;
  switch (selection.Part) {
  case cpTitle: selected = g.TitleRect; break;
  case cpFootnote: selected = g.FootnoteRect; break;
  case cpLegend: selected = g.LegendRect; break;
  case cpPlot: selected = g.PlotRect; break;
  case cpAxis: selected = selection.Index == aiValue ? g.ValueAxisRect : g.CategoryAxisRect; break;
  case cpPoint:
    if (const TPointShape* p = g.FindPoint(selection.Series, selection.Point)) selected = p->Rect;
    break;
  default: break;
  }
  if (!selected.isEmpty()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(selected.adjusted(-2, -2, 2, 2));
  }
  if (selection.Part == cpSeries) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    for (const TPointShape& p : g.Points)
      if (p.Series == selection.Series) painter.drawRect(QRectF(p.Center - QPointF(2.5, 2.5), QSizeF(5, 5)));
  }
  painter.restore();

  if (FChart.FOnPaintAfter) {
    painter.save();
    FChart.FOnPaintAfter(painter, g);
    painter.restore();
  }
}

} // namespace zelvane::chart
