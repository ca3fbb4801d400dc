// Rendering, hit tests, selection events, drawings and output.
#include "TestApp.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartRenderer.h"

#include <QFontMetricsF>
#include <QBuffer>
#include <QMouseEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::chart;

namespace {

// 6 periods, 3 series of positive values, laid out at 800 x 500.
void Fill(TChart& chart, int points = 6, int series = 3) {
  TDataGrid& g = chart.DataGrid();
  g.SetSize(1, 1, points, series);
  for (int p = 1; p <= points; ++p) {
    g.SetRowLabel(p, 1, QStringLiteral("Année %1").arg(2020 + p));
    for (int s = 1; s <= series; ++s) g.SetData(p, s, 10 * p + 20 * s);
  }
  for (int s = 1; s <= series; ++s) g.SetColumnLabel(s, 1, QStringLiteral("Série %1").arg(s));
  chart.resize(800, 500);
}

bool Near(QRgb a, const QColor& b, int tolerance = 6) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Bars met along a line just above the base of the plot: runs of a series colour.
int CountBars(TChart& chart) {
  const QImage image = chart.RenderImage(QSize(800, 500));
  const TChartGeometry g = chart.Geometry();
  const int y = int(g.ValueToY(0)) - 3;
  std::vector<QColor> colors;
  for (int s = 1; s <= chart.SeriesCount(); ++s) colors.push_back(PaletteColor(s));
  int bars = 0, previous = -1;
  for (int x = int(g.PlotRect.left()); x < int(g.PlotRect.right()); ++x) {
    int which = -1;
    for (size_t i = 0; i < colors.size(); ++i)
      if (image.pixel(x, y) == colors[i].rgb()) which = int(i);
    if (which >= 0 && which != previous) ++bars;
    previous = which;
  }
  return bars;
}

int CountPixels(const QImage& image, const QRectF& rect, const std::function<bool(QRgb)>& test) {
  int n = 0;
  const QRect r = rect.toRect().intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (test(image.pixel(x, y))) ++n;
  return n;
}

} // namespace

TEST(ChartRender, ImageShowsTheExpectedBars) {
  struct {
    const char* Name;
    std::function<void(TChart&)> Change;
    int Bars;
  } cases[] = {
      {"all", [](TChart&) {}, 18},
      {"one empty point", [](TChart& c) { c.DataGrid().SetNull(2, 2); }, 17},
      {"series excluded", [](TChart& c) { c.Series(2).Excluded = true; }, 12},
      {"series hidden", [](TChart& c) { c.Series(3).Hidden = true; }, 12},
      {"stacked", [](TChart& c) { c.Look().Stacking = true; }, 6}, // the lowest set of each stack
      {"three-dimensional request", [](TChart& c) { c.SetChartType(ct3dBar); }, 18},
      {"combination", [](TChart& c) { c.SetChartType(ct2dCombination); }, 6},
  };
  for (const auto& c : cases) {
    TChart chart;
    Fill(chart);
    c.Change(chart);
    EXPECT_EQ(CountBars(chart), c.Bars) << c.Name;
  }
}

TEST(ChartRender, HitTestFindsWhatIsDrawn) {
  for (TChartType type : {ct2dBar, ct2dLine}) {
    TChart chart;
    Fill(chart);
    chart.SetChartType(type);
    for (int s = 1; s <= 3; ++s) chart.Series(s).PenWidth = 3;
    const QImage image = chart.RenderImage(QSize(800, 500));
    const TChartGeometry g = chart.Geometry();
    ASSERT_EQ(g.Points.size(), 18u);
    for (const TPointShape& p : g.Points) {
      EXPECT_TRUE(Near(image.pixel(p.Center.toPoint()), PaletteColor(p.Series), 40))
          << type << " series " << p.Series << " point " << p.Point;
      const THitResult hit = chart.HitTest(p.Center);
      EXPECT_EQ(hit.Part, cpPoint);
      EXPECT_EQ(hit.Series, p.Series);
      EXPECT_EQ(hit.Point, p.Point);
    }
    chart.Title().Text = QStringLiteral("Structure des marges");
    const TChartGeometry t = chart.Geometry();
    EXPECT_EQ(chart.HitTest(t.TitleRect.center()).Part, cpTitle);
    ASSERT_EQ(t.LegendEntries.size(), 3u);
    const THitResult legend = chart.HitTest(t.LegendEntries[1].Rect.center());
    EXPECT_EQ(legend.Part, cpLegend);
    EXPECT_EQ(legend.Series, 2);
    EXPECT_EQ(chart.HitTest(t.PlotRect.topLeft() + QPointF(3, 3)).Part, cpPlot);
    EXPECT_EQ(chart.HitTest(t.ValueAxisRect.center()).Index, aiValue);
    EXPECT_EQ(chart.HitTest(t.CategoryAxisRect.center()).Part, cpAxis);
    EXPECT_EQ(chart.HitTest(t.CategoryAxisRect.center()).Index, aiCategory);
    EXPECT_EQ(chart.HitTest(QPointF(-5, -5)).Part, cpNone);
  }
}

TEST(ChartRender, PieSlicesAreHit) {
  TChart chart;
  Fill(chart, 4, 1);
  chart.SetChartType(ct2dPie);
  const QImage image = chart.RenderImage(QSize(800, 500));
  const TChartGeometry g = chart.Geometry();
  ASSERT_EQ(g.Slices.size(), 4u);
  for (const TSliceShape& s : g.Slices) {
    const double a = (s.StartAngle + s.Span / 2) * M_PI / 180;
    const QPointF at = g.PieCenter + QPointF(std::sin(a), -std::cos(a)) * g.PieRadius * 0.6;
    const THitResult hit = chart.HitTest(at);
    EXPECT_EQ(hit.Part, cpPoint);
    EXPECT_EQ(hit.Point, s.Point);
    EXPECT_TRUE(Near(image.pixel(at.toPoint()), PaletteColor(s.Point), 10)) << s.Point;
  }
  EXPECT_EQ(g.LegendEntries.size(), 4u);
}

TEST(ChartRender, LinesBreakAtEmptyPoints) {
  TChart chart;
  Fill(chart, 6, 1);
  chart.SetChartType(ct2dLine);
  chart.Series(1).PenWidth = 4;
  chart.DataGrid().SetNull(3, 1);
  const QImage image = chart.RenderImage(QSize(800, 500));
  const TChartGeometry g = chart.Geometry();
  EXPECT_EQ(g.FindPoint(1, 3), nullptr);
  const TPointShape* p2 = g.FindPoint(1, 2);
  const TPointShape* p4 = g.FindPoint(1, 4);
  ASSERT_TRUE(p2 && p4);
  const QPointF gap = (p2->Center + p4->Center) / 2;
  EXPECT_FALSE(Near(image.pixel(gap.toPoint()), PaletteColor(1), 40));
  const QPointF joined = (g.FindPoint(1, 4)->Center + g.FindPoint(1, 5)->Center) / 2;
  EXPECT_TRUE(Near(image.pixel(joined.toPoint()), PaletteColor(1), 40));
}

TEST(ChartRender, SelectionEventsCanBeCancelled) {
  TChart chart;
  Fill(chart);
  const TChartGeometry g = chart.Geometry();
  const QPointF bar = g.FindPoint(2, 3)->Center;
  QStringList events;
  bool cancel = true;
  chart.SetOnSeriesSelected([&](int s, bool& c) { events << QStringLiteral("series %1").arg(s); c = cancel; });
  chart.SetOnPointSelected([&](int s, int p, bool& c) { events << QStringLiteral("point %1 %2").arg(s).arg(p); c = cancel; });
  chart.SetOnPlotSelected([&](bool& c) { events << QStringLiteral("plot"); c = cancel; });
  chart.SetOnAxisSelected([&](int a, bool& c) { events << QStringLiteral("axis %1").arg(a); c = cancel; });

  chart.SelectAt(bar);
  chart.SelectAt(g.PlotRect.topLeft() + QPointF(3, 3));
  chart.SelectAt(g.ValueAxisRect.center());
  EXPECT_EQ(events, (QStringList{"series 2", "plot", "axis 1"}));
  EXPECT_EQ(chart.Selection().Part, cpNone);

  cancel = false;
  events.clear();
  chart.SelectAt(bar); // the series first, then the point
  chart.SelectAt(bar);
  EXPECT_EQ(events, (QStringList{"series 2", "point 2 3"}));
  EXPECT_EQ(chart.Selection(), (THitResult{cpPoint, 2, 3, 0}));

  chart.ClearSelection();
  chart.SetAllowSeriesSelection(false);
  events.clear();
  chart.SelectAt(bar);
  EXPECT_EQ(events, (QStringList{"point 2 3"}));

  chart.ClearSelection();
  chart.SetAllowSelections(false);
  events.clear();
  chart.SelectAt(bar);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(chart.Selection().Part, cpNone);
}

TEST(ChartRender, PaintAfterDrawsOverTheChartAtTheSizeRendered) {
  TChart chart;
  Fill(chart);
  QSizeF seen;
  chart.SetOnPaintAfter([&](QPainter& p, const TChartGeometry& g) {
    seen = g.Size;
    p.fillRect(QRectF(g.PlotRect.topLeft() + QPointF(4, 4), QSizeF(10, 10)), Qt::magenta);
  });
  const QImage image = chart.RenderImage(QSize(1600, 1000));
  EXPECT_EQ(seen, QSizeF(1600, 1000));
  const TChartGeometry g = chart.Geometry(QSizeF(1600, 1000));
  EXPECT_EQ(image.pixel((g.PlotRect.topLeft() + QPointF(9, 9)).toPoint()), QColor(Qt::magenta).rgb());
}

TEST(ChartRender, NegativeValueLabelsAreRed) {
  const QString nb = QString(QChar(0xA0));
  for (bool negative : {false, true}) {
    TChart chart;
    Fill(chart);
    chart.ValueAxis().LabelFormat = "###" + nb + "### ### ##0;[Red](###" + nb + "### ### ##0)";
    if (negative) chart.DataGrid().SetData(1, 1, -150);
    const QImage image = chart.RenderImage(QSize(800, 500));
    const int red = CountPixels(image, chart.Geometry().ValueAxisRect,
                                [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; });
    EXPECT_EQ(red > 0, negative);
  }
}

TEST(ChartRender, BandsLinesAndAnnotations) {
  TChart chart;
  Fill(chart, 6, 1);
  chart.ColorBands().push_back({true, 0, 1000, QColor(255, 255, 0), Qt::SolidPattern, 0, Qt::black, Qt::NoPen, true});
  chart.ColorBands().push_back({true, 35, 45, QColor(0, 200, 0), Qt::SolidPattern, 0, Qt::black, Qt::NoPen, false});
  chart.DrawLines().push_back({true, QPointF(0, 30), QPointF(5, 80), QColor(255, 0, 0), 3});
  chart.ColorLines().push_back({true, 75, QColor(0, 0, 255), 3, Qt::SolidLine});
  TAnnotation note;
  note.Active = true;
  note.Text = QStringLiteral("Moyenne : 12");
  note.Position = QPointF(6, 0);
  note.Style.Color = QColor(0, 0, 128);
  note.Style.Size = 12;
  note.Style.Bold = true;
  chart.Annotations().push_back(note);
  const QImage image = chart.RenderImage(QSize(800, 500));
  const TChartGeometry g = chart.Geometry();
  // The band behind shows between bars, the band in front covers them.
  const double between = (g.PointToX(0) + g.PointToX(1)) / 2;
  EXPECT_TRUE(Near(image.pixel(int(between), int(g.ValueToY(5))), QColor(255, 255, 0)));
  EXPECT_TRUE(Near(image.pixel(int(g.PointToX(3)), int(g.ValueToY(40))), QColor(0, 200, 0)));
  EXPECT_TRUE(Near(image.pixel(int(g.PointToX(3)), int(g.ValueToY(20))), PaletteColor(1)));
  const QPointF mid((g.PointToX(0) + g.PointToX(5)) / 2, (g.ValueToY(30) + g.ValueToY(80)) / 2);
  EXPECT_TRUE(Near(image.pixel(mid.toPoint()), QColor(255, 0, 0), 40));
  EXPECT_TRUE(Near(image.pixel(int(g.PlotRect.right() - 3), int(g.ValueToY(75))), QColor(0, 0, 255), 40));
  EXPECT_GT(CountPixels(image, QRectF(6, 0, 80, 16), [](QRgb c) { return Near(c, QColor(0, 0, 128), 30); }), 10);
}

TEST(ChartRender, BarsColouredOneByOne) {
  TChart chart;
  Fill(chart, 6, 1);
  chart.Series(1).PointColors[2] = QColor(0, 128, 128);
  const QImage image = chart.RenderImage(QSize(800, 500));
  const TChartGeometry g = chart.Geometry();
  EXPECT_TRUE(Near(image.pixel(g.FindPoint(1, 2)->Center.toPoint()), QColor(0, 128, 128)));
  EXPECT_TRUE(Near(image.pixel(g.FindPoint(1, 3)->Center.toPoint()), PaletteColor(1)));
}

TEST(ChartRender, TitleWrapsAndHiddenPartsTakeNoRoom) {
  TChart chart;
  Fill(chart);
  chart.resize(300, 400);
  chart.Title().Text = QStringLiteral("Divers niveaux de résultats cumulés sur la période");
  const double oneLine = chart.Geometry().TitleRect.height();
  chart.Title().WordWrap = true;
  EXPECT_GT(chart.Geometry().TitleRect.height(), oneLine * 1.5);
  const double top = chart.Geometry().PlotRect.top();
  chart.Title().Visible = false;
  chart.Legend().Visible = false;
  const TChartGeometry g = chart.Geometry();
  EXPECT_TRUE(g.TitleRect.isEmpty());
  EXPECT_TRUE(g.LegendRect.isEmpty());
  EXPECT_LT(g.PlotRect.top(), top);
  EXPECT_EQ(chart.HitTest(QPointF(150, 10)).Part == cpTitle, false);
}

TEST(ChartRender, ValueAxisLimits) {
  TChart chart;
  Fill(chart);
  EXPECT_EQ(chart.ValueAxisMinimum(), 0);
  EXPECT_GE(chart.ValueAxisMaximum(), 120);
  EXPECT_LE(chart.ValueAxisMaximum(), 150);
  chart.SetValueAxisLimits(50, 90);
  EXPECT_EQ(chart.ValueAxisMinimum(), 50);
  EXPECT_EQ(chart.ValueAxisMaximum(), 90);
  EXPECT_FALSE(chart.ValueAxis().Auto);
  chart.SetValueAxisAuto();
  EXPECT_EQ(chart.ValueAxisMinimum(), 0);
  chart.Look().Stacking = true;
  EXPECT_GE(chart.ValueAxisMaximum(), 240); // 60 + 80 + 100 stacked
  chart.DataGrid().Clear();
  EXPECT_LT(chart.ValueAxisMinimum(), chart.ValueAxisMaximum());
}

TEST(ChartOutput, AnyPainterAnySize) {
  TChart chart;
  Fill(chart);
  const TChartGeometry g = chart.Geometry();
  const QPointF bar = g.FindPoint(1, 1)->Center;
  // A device of three times the resolution gets the same chart three times larger.
  QImage fine(2400, 1500, QImage::Format_ARGB32_Premultiplied);
  fine.setDotsPerMeterX(3780 * 3);
  fine.setDotsPerMeterY(3780 * 3);
  fine.fill(Qt::white);
  {
    QPainter p(&fine);
    chart.Render(p, QRectF(0, 0, 2400, 1500));
  }
  EXPECT_TRUE(Near(fine.pixel((bar * 3).toPoint()), PaletteColor(1)));

  QTemporaryDir dir;
  const QString pdf = dir.filePath("g.pdf");
  {
    QPdfWriter writer(pdf);
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&writer);
    chart.Render(p, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
  }
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(4) == "%PDF");

  // Proportions of the window kept and centred when asked.
  chart.PrintInformation().ScaleType = 0;
  QImage wide(1600, 500, QImage::Format_ARGB32_Premultiplied);
  wide.fill(Qt::white);
  {
    QPainter p(&wide);
    chart.Render(p, QRectF(0, 0, 1600, 500));
  }
  EXPECT_TRUE(Near(wide.pixel((bar + QPointF(400, 0)).toPoint()), PaletteColor(1)));
  EXPECT_EQ(wide.pixel(100, 250), QColor(Qt::white).rgb());
}

TEST(ChartOutput, PictureFilesAndClipboard) {
  TChart chart;
  Fill(chart);
  QTemporaryDir dir;
  const QString bmp = dir.filePath("chart_sig.bmp");
  ASSERT_TRUE(chart.SavePicture(bmp, QSize(400, 300)));
  const QImage read(bmp);
  EXPECT_EQ(read.size(), QSize(400, 300));
  EXPECT_FALSE(chart.SavePicture(dir.filePath("missing/chart.bmp")));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/chart.bmp")));

  chart.EditCopy();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(800, 500));
}

TEST(ChartWindow, HintAndPointerFollowTheirSwitches) {
  TChart chart;
  chart.SetHint(QStringLiteral("Ventes : 120"));
  EXPECT_TRUE(chart.toolTip().isEmpty());
  chart.SetShowHint(true);
  EXPECT_EQ(chart.toolTip(), QStringLiteral("Ventes : 120"));
  chart.SetMousePointer(mpArrowQuestion);
  EXPECT_EQ(chart.cursor().shape(), Qt::WhatsThisCursor);
  chart.SetMousePointer(mpDefault);
  EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
}

TEST(ChartRender, StackedAreasSitOnEachOther) {
  TChart chart;
  Fill(chart, 6, 2);
  chart.SetChartType(ct2dArea);
  chart.Look().Stacking = true;
  const QImage image = chart.RenderImage(QSize(800, 500));
  const TChartGeometry g = chart.Geometry();
  for (int p = 2; p <= 5; ++p) {
    double first = 0, second = 0;
    chart.GetPointValue(1, p, first);
    chart.GetPointValue(2, p, second);
    EXPECT_NEAR(g.FindPoint(2, p)->Center.y(), g.ValueToY(first + second), 0.5);
    const double x = g.PointToX(p - 1);
    EXPECT_TRUE(Near(image.pixel(int(x), int(g.ValueToY(first + second / 2))), PaletteColor(2))) << p;
    EXPECT_TRUE(Near(image.pixel(int(x), int(g.ValueToY(first / 2))), PaletteColor(1))) << p;
  }
}

TEST(ChartRender, SmallAndOddSizesStayDrawable) {
  TChart chart;
  Fill(chart);
  chart.Title().Text = QStringLiteral("Profil du BFR");
  chart.Footnote().Text = QStringLiteral("Note");
  chart.ValueAxis().Title = QStringLiteral("K EUR");
  for (QSize size : {QSize(1, 1), QSize(12, 9), QSize(120, 40), QSize(300, 200), QSize(4000, 60)}) {
    const QImage image = chart.RenderImage(size);
    EXPECT_EQ(image.size(), size);
    const TChartGeometry g = chart.Geometry(QSizeF(size));
    EXPECT_GT(g.PlotRect.width(), 0);
    EXPECT_GT(g.PlotRect.height(), 0);
  }
  EXPECT_TRUE(chart.RenderImage(QSize(0, 10)).isNull());
}

TEST(ChartWindow, ClickSelectsThroughTheEvent) {
  TChart chart;
  Fill(chart);
  chart.SetAllowSeriesSelection(false);
  int series = 0, point = 0;
  chart.SetOnPointSelected([&](int s, int p, bool&) {
    series = s;
    point = p;
  });
  const QPointF at = chart.Geometry().FindPoint(3, 4)->Center;
  QMouseEvent press(QEvent::MouseButtonPress, at, chart.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&chart, &press);
  EXPECT_EQ(series, 3);
  EXPECT_EQ(point, 4);
  QMouseEvent right(QEvent::MouseButtonPress, at, chart.mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  chart.ClearSelection();
  QCoreApplication::sendEvent(&chart, &right);
  EXPECT_EQ(chart.Selection().Part, cpNone);
}

TEST(ChartRender, CategoryLabelsSpanTheirPeriod) {
  TChart chart;
  Fill(chart, 6, 1);
  TDataGrid& g = chart.DataGrid();
  g.SetRowLabelCount(2);
  const char* level2[] = {"Historique", "", " ", "Prévisions", "", ""};
  for (int p = 1; p <= 6; ++p) g.SetRowLabel(p, 2, QString::fromUtf8(level2[p - 1]));
  g.SetRowLabel(2, 1, QStringLiteral("Clôture\r31/12/2022")); // two lines
  const TChartGeometry geometry = chart.Geometry();
  std::vector<std::tuple<int, int, int, QString>> seen;
  for (const TCategoryLabel& l : geometry.CategoryLabels) seen.emplace_back(l.Level, l.FirstPoint, l.LastPoint, l.Text);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[1], std::make_tuple(1, 2, 2, QStringLiteral("Clôture\r31/12/2022")));
  EXPECT_EQ(seen[6], std::make_tuple(2, 1, 3, QStringLiteral("Historique")));
  EXPECT_EQ(seen[7], std::make_tuple(2, 4, 6, QStringLiteral("Prévisions")));
  const TCategoryLabel& first = geometry.CategoryLabels[0];
  const TCategoryLabel& history = geometry.CategoryLabels[6];
  EXPECT_GT(history.Rect.top(), first.Rect.bottom() - 1);
  EXPECT_NEAR(history.Rect.center().x(), geometry.PointToX(1), 1);
  EXPECT_GT(first.Rect.height(), 0);

  // Labels one point wide that would overlap are thinned out.
  TChart months;
  Fill(months, 40, 1);
  for (int p = 1; p <= 40; ++p) months.DataGrid().SetRowLabel(p, 1, QStringLiteral("septembre %1").arg(2000 + p));
  const TChartGeometry narrow = months.Geometry(QSizeF(400, 300));
  ASSERT_FALSE(narrow.CategoryLabels.empty());
  EXPECT_LT(narrow.CategoryLabels.size(), 40u);
  for (size_t i = 1; i < narrow.CategoryLabels.size(); ++i)
    EXPECT_GE(narrow.CategoryLabels[i].Rect.left(), narrow.CategoryLabels[i - 1].Rect.right() - 0.5);
}

// Category groups stand in for the point labels: one label under each group, wrapped at word
// boundaries when the group is narrow.
TEST(ChartRender, CategoryGroupsOneLabelPerGroup) {
  TChart chart;
  Fill(chart, 6, 2);
  for (int p = 1; p <= 6; ++p) chart.DataGrid().SetRowLabel(p, 1, QStringLiteral("point %1").arg(p));
  chart.CategoryGroups() = {{1, 2, QStringLiteral("Exercice 31/12/2024\n2024")}, {3, 4, QStringLiteral("Année N+1")}, {5, 6, QStringLiteral("Année N+2")}};
  const TChartGeometry wide = chart.Geometry(QSizeF(900, 400));
  ASSERT_EQ(wide.CategoryLabels.size(), 3u);
  EXPECT_EQ(wide.CategoryLabels[0].Text, QStringLiteral("Exercice 31/12/2024\n2024"));
  EXPECT_EQ(std::make_pair(wide.CategoryLabels[1].FirstPoint, wide.CategoryLabels[1].LastPoint), std::make_pair(3, 4));
  EXPECT_NEAR(wide.CategoryLabels[1].Rect.center().x(), (wide.PointToX(2) + wide.PointToX(3)) / 2, 1);
  const QFontMetricsF fm(chart.CategoryAxis().LabelStyle.Font());
  const TChartGeometry narrow = chart.Geometry(QSizeF(260, 400));
  EXPECT_GE(narrow.CategoryAxisRect.height(), 3 * fm.lineSpacing()) << "the first group's label wraps";
  EXPECT_LT(wide.CategoryAxisRect.height(), 3 * fm.lineSpacing());
}

namespace {

// The pixels of a legend sample's middle row that differ from the white around it.
std::vector<QRgb> SampleInk(const QImage& image, const TLegendEntry& e) {
  std::vector<QRgb> ink;
  const int y = int(std::lround(e.Rect.center().y()));
  for (int x = int(e.Rect.left()); x < int(e.Rect.left()) + 30; ++x) {
    const QRgb c = image.pixel(x, y);
    if (qRed(c) + qGreen(c) + qBlue(c) < 600) ink.push_back(c);
  }
  return ink;
}

} // namespace

// Lines from 0 unless every value lies beyond half the largest; bars always from 0.
TEST(ChartRender, ValueAxisStartsAtZeroUnlessAllValuesSitHigh) {
  const struct {
    double Low, High;
    bool OffZero;
  } cases[] = {{114, 140, true}, {60, 140, false}, {70, 140, false}, {-140, -114, true}, {-140, -60, false}, {-10, 140, false}, {100, 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.Low).arg(c.High).toStdString());
    EXPECT_EQ(StartsOffZero(c.Low, c.High), c.OffZero);
    TChart chart;
    chart.SetChartType(ct2dLine);
    TDataGrid& g = chart.DataGrid();
    g.SetSize(1, 1, 3, 1);
    g.SetData(1, 1, c.Low);
    g.SetData(2, 1, (c.Low + c.High) / 2);
    g.SetData(3, 1, c.High);
    const bool zeroIn = chart.ValueAxisMinimum() <= 0 && chart.ValueAxisMaximum() >= 0;
    EXPECT_EQ(zeroIn, !c.OffZero || c.Low == c.High) << chart.ValueAxisMinimum() << " " << chart.ValueAxisMaximum();
    EXPECT_LE(chart.ValueAxisMinimum(), c.Low);
    EXPECT_GE(chart.ValueAxisMaximum(), c.High);
    chart.SetChartType(ct2dBar);
    EXPECT_LE(chart.ValueAxisMinimum(), 0);
  }
}

// Series that share a colour in the look are told apart; legend samples are drawn as their series:
// a dashed line dashed, a bar as a box.
TEST(ChartRender, EverySeriesItsOwnColourAndLegendSamplesDrawnAsTheSeries) {
  TChart chart;
  Fill(chart, 6, 4);
  chart.SetChartType(ct2dLine);
  chart.Look().Legend.Position = TLegendPosition::lpBottom;
  chart.Look().Series.resize(4);
  for (TSeries& s : chart.Look().Series) {
    s.Color = QColor(0x1f, 0x4e, 0x79);
    s.PenWidth = 2;
  }
  chart.Look().Series[1].PenStyle = Qt::DashLine;
  chart.Look().Series[3].SeriesType = TSeriesType::stBar;
  chart.Changed();
  const QImage image = chart.RenderImage(QSize(800, 500));
  const TChartGeometry g = chart.Geometry();
  ASSERT_EQ(g.LegendEntries.size(), 4u);
  std::vector<QRgb> colours;
  for (const TLegendEntry& e : g.LegendEntries) {
    const std::vector<QRgb> ink = SampleInk(image, e);
    ASSERT_FALSE(ink.empty()) << e.Series;
    // The darkest ink of the sample is its colour.
    QRgb darkest = ink.front();
    for (QRgb c : ink)
      if (qGray(c) < qGray(darkest)) darkest = c;
    for (QRgb other : colours) EXPECT_FALSE(Near(darkest, QColor(other), 20)) << "series " << e.Series;
    colours.push_back(darkest);
  }
  // The solid sample is one run of ink, the dashed one several; the bar's box is 12 pixels or less.
  const auto runs = [&](const TLegendEntry& e) {
    const int y = int(std::lround(e.Rect.center().y()));
    int n = 0;
    bool in = false;
    for (int x = int(e.Rect.left()); x < int(e.Rect.left()) + 30; ++x) {
      const QRgb c = image.pixel(x, y);
      const bool inked = qRed(c) + qGreen(c) + qBlue(c) < 600;
      if (inked && !in) ++n;
      in = inked;
    }
    return n;
  };
  EXPECT_EQ(runs(g.LegendEntries[0]), 1);
  EXPECT_GE(runs(g.LegendEntries[1]), 3);
  EXPECT_LE(SampleInk(image, g.LegendEntries[3]).size(), 12u);
  EXPECT_GE(SampleInk(image, g.LegendEntries[0]).size(), 25u);
}

// A level stands where its line reaches its value, a span lies along the line from a level to that
// level plus its distance; neither is drawn flat across the plot.
TEST(ChartRender, LevelsStandAndSpansLieAlongTheirLine) {
  const auto plot = [](const std::vector<std::vector<double>>& values) {
    std::vector<TPlotSeries> all;
    for (size_t i = 0; i < values.size(); ++i) {
      TPlotSeries s;
      s.Number = int(i) + 1;
      s.Type = TSeriesType::stLine;
      s.Values = values[i];
      s.Nulls.assign(values[i].size(), false);
      all.push_back(s);
    }
    return all;
  };
  struct TCase {
    TSeriesType Type;
    double Value, Level; // the series' value; the level a span starts from
    int Along;
    bool Drawn;
    QPointF Start, End;
  } cases[] = {
      {TSeriesType::stLevel, 750, 0, 1, true, {1.5, 0}, {1.5, 750}},       // between two points
      {TSeriesType::stLevel, 1000, 0, 1, true, {2, 0}, {2, 1000}},         // on a point
      {TSeriesType::stLevel, 0, 0, 1, true, {0, 0}, {0, 0}},
      {TSeriesType::stLevel, 2500, 0, 1, false, {}, {}},                   // the line never gets there
      {TSeriesType::stLevel, 750, 0, 9, false, {}, {}},                    // no such line
      {TSeriesType::stSpan, 250, 750, 1, true, {1.5, 750}, {2, 750}},
      {TSeriesType::stSpan, -250, 750, 1, true, {1.5, 750}, {1, 750}},
      {TSeriesType::stSpan, 1500, 750, 1, false, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    std::vector<TPlotSeries> all = plot({{0, 500, 1000, 1500, 2000}, {c.Level, c.Level, c.Level, c.Level, c.Level},
                                         {c.Value, c.Value, c.Value, c.Value, c.Value}});
    all[2].Type = c.Type;
    all[2].Style.Along = c.Along;
    all[2].Style.From = 2;
    const std::optional<TMarkLine> m = MarkLine(all, all[2]);
    ASSERT_EQ(m.has_value(), c.Drawn);
    if (!m) continue;
    EXPECT_NEAR(m->Start.x(), c.Start.x(), 1e-9);
    EXPECT_NEAR(m->Start.y(), c.Start.y(), 1e-9);
    EXPECT_NEAR(m->End.x(), c.End.x(), 1e-9);
    EXPECT_NEAR(m->End.y(), c.End.y(), 1e-9);
  }

  // Drawn: the level's colour up its vertical and at its mark, nowhere along a flat line at its
  // value; the span's colour between its ends only. Both are listed in the legend.
  TChart chart;
  TDataGrid& g = chart.DataGrid();
  g.SetSize(1, 1, 5, 3);
  const double line[] = {0, 500, 1000, 1500, 2000};
  for (int p = 1; p <= 5; ++p) {
    g.SetRowLabel(p, 1, QStringLiteral("%1 %").arg(50 * (p - 1)));
    g.SetData(p, 1, line[p - 1]);
    g.SetData(p, 2, 750);
    g.SetData(p, 3, 250);
  }
  g.SetColumnLabel(1, 1, QStringLiteral("Ventes"));
  g.SetColumnLabel(2, 1, QStringLiteral("Seuil"));
  g.SetColumnLabel(3, 1, QStringLiteral("Marge"));
  chart.SetChartType(ct2dLine);
  chart.Series(1).Color = QColor(0x1f, 0x4e, 0x79);
  chart.Series(2).SeriesType = TSeriesType::stLevel;
  chart.Series(2).Along = 1;
  chart.Series(2).Color = QColor(0xc0, 0, 0);
  chart.Series(2).PenWidth = 3;
  chart.Series(3).SeriesType = TSeriesType::stSpan;
  chart.Series(3).Along = 1;
  chart.Series(3).From = 2;
  chart.Series(3).Color = QColor(0, 0xa0, 0);
  chart.Series(3).PenWidth = 3;
  const QSize size(800, 500);
  const QImage image = chart.RenderImage(size);
  const TChartGeometry geo = chart.Geometry(QSizeF(size));
  const QColor red(0xc0, 0, 0), green(0, 0xa0, 0);
  const double x = geo.PointToX(1.5), y = geo.ValueToY(750), base = geo.ValueToY(0);
  const auto isRed = [&](QRgb p) { return Near(p, red, 40); };
  const auto isGreen = [&](QRgb p) { return Near(p, green, 40); };
  // Up the vertical, at every quarter of its height.
  for (double f : {0.1, 0.35, 0.6, 0.85})
    EXPECT_GT(CountPixels(image, QRectF(x - 3, base + (y - base) * f - 3, 6, 6), isRed), 0) << f;
  EXPECT_GT(CountPixels(image, QRectF(x - 4, y - 4, 8, 8), isRed), 10);
  // Not across the plot at its value.
  EXPECT_EQ(CountPixels(image, QRectF(geo.PointToX(0.2) - 3, y - 3, 6, 6), isRed), 0);
  EXPECT_EQ(CountPixels(image, QRectF(geo.PointToX(3.5) - 3, y - 3, 6, 6), isRed), 0);
  // The span between 1.5 and 2, at the level.
  EXPECT_GT(CountPixels(image, QRectF(geo.PointToX(1.75) - 3, y - 3, 6, 6), isGreen), 0);
  EXPECT_EQ(CountPixels(image, QRectF(geo.PointToX(0.5) - 3, y - 3, 6, 6), isGreen), 0);
  EXPECT_EQ(CountPixels(image, QRectF(geo.PointToX(3) - 3, y - 3, 6, 6), isGreen), 0);
  // One point each for the hint, at the mark and in the middle of the span.
  const TPointShape* mark = geo.FindPoint(2, 1);
  const TPointShape* span = geo.FindPoint(3, 1);
  ASSERT_TRUE(mark && span);
  EXPECT_NEAR(mark->Center.x(), x, 1);
  EXPECT_NEAR(span->Center.x(), geo.PointToX(1.75), 1);
  EXPECT_EQ(geo.FindPoint(2, 2), nullptr);
  EXPECT_EQ(geo.LegendEntries.size(), 3u);
  // A span's distance is not a value of the axis.
  EXPECT_LE(geo.AxisMinimum, 0);
}
