// A factor chart as the expert program draws it: one bar per period coloured one by one, zones as
// bands, a trend line, a sector mean with its band and captions, and value boxes painted after.
#include "platform/chart/Chart.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace zelvane::chart;

namespace {

bool NearPixel(QRgb a, const QColor& b, int tolerance = 8) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

void SetUpFactorChart(TChart& chart) {
  TChartLook& look = chart.Look();
  look.Backdrop = {fsBrush, QColor(248, 226, 152), Qt::white, Qt::white, TGradientDirection::gdVertical};
  look.PlotBackdrop = {fsBrush, QColor(234, 225, 123), Qt::white, Qt::white, TGradientDirection::gdVertical};
  look.Border = true;
  look.Legend.Visible = false;
  look.Margins = QMargins(10, 40, 10, 30);
  look.BarWidth = 0.9;
  look.Title.Style = {"Arial", 12, true, false, QColor(0, 0, 128)};
  look.CategoryAxis.LabelStyle = {"Arial", 9, true, false, Qt::black};
  look.ValueAxis.LineVisible = false;
  look.ValueAxis.LabelStyle = {"Arial", 10, true, false, Qt::black};
  look.ValueAxis.LabelSpacing = 80;
  look.ValueAxis.LabelFormat = QStringLiteral("#,##0");
  chart.Title().Text = QStringLiteral("Rentabilité économique");
  chart.Series(1).Color = Qt::white;

  TDataGrid& g = chart.DataGrid();
  g.SetSize(1, 1, 5, 1);
  g.SetColumnLabel(1, 1, QStringLiteral("Valeurs"));
  const double values[] = {120, 260, -40, 410, 0};
  const char* captions[] = {"Réel :\r2022", "Réel :\r2023\r(18 mois)", "Réel :\r2024", "Prév. :\r2025", "Prév. :\r2026"};
  for (int p = 1; p <= 5; ++p) {
    g.SetRowLabel(p, 1, QString::fromUtf8(captions[p - 1]));
    if (p == 5) g.SetNull(p, 1); // a figure that is not significant
    else g.SetData(p, 1, values[p - 1]);
    chart.Series(1).PointColors[p] = values[p - 1] >= 0 ? QColor(255, 0, 0) : QColor(0, 128, 128);
  }
  // Automatic bounds kept, then the axis is manual.
  const double minimum = chart.ValueAxisMinimum(), maximum = chart.ValueAxisMaximum();
  chart.SetValueAxisLimits(std::min(minimum, 150.0), std::max(maximum, 520.0));

  chart.ColorBands() = {
      {true, -100, 200, QColor(255, 0, 255), Qt::SolidPattern, 70, Qt::black, Qt::DotLine, true},
      {true, 200, 300, QColor(255, 255, 0), Qt::SolidPattern, 70, Qt::black, Qt::NoPen, true},
      {true, 300, 600, QColor(0, 255, 0), Qt::SolidPattern, 70, Qt::black, Qt::NoPen, true},
      {true, 150, 450, QColor(0, 0, 128), Qt::BDiagPattern, 0, Qt::black, Qt::NoPen, false},
  };
  chart.DrawLines() = {{true, QPointF(0, 120), QPointF(3, 410), QColor(255, 0, 0), 3}};
  chart.ColorLines() = {{true, 300, QColor(0, 0, 255), 3, Qt::SolidLine}};
  TAnnotation mean;
  mean.Active = true;
  mean.Text = QStringLiteral("Moyenne : 300 % (secteur NAF 2008 : 47.11Z)");
  mean.Position = QPointF(6, 0);
  mean.Style = {"Arial", 9, true, false, QColor(0, 0, 255)};
  TAnnotation deviation = mean;
  deviation.Text = QStringLiteral("Ecart-type (dispersion moyenne) : +/- 150 %");
  deviation.Position = QPointF(6, 15);
  deviation.Style.Color = Qt::black;
  chart.Annotations() = {mean, deviation};

  // Value boxes over the bars, "NS" for an empty point.
  chart.SetOnPaintAfter([&chart](QPainter& p, const TChartGeometry& g) {
    QFont font("Arial");
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    for (int point = 1; point <= chart.PointCount(); ++point) {
      double v = 0;
      const bool present = chart.GetPointValue(1, point, v);
      const QString text = present ? QString::number(v) : QStringLiteral("NS");
      const QRectF box = p.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 3);
      const double x = g.PointToX(point - 1) - box.width() / 2;
      double y = present ? g.FindPoint(1, point)->Rect.top() : g.ValueToY(0);
      if (y + box.height() > g.PlotRect.bottom()) y = g.PlotRect.bottom() - box.height() - 4;
      const QRectF r(x, y, box.width(), box.height());
      p.drawRect(r);
      p.drawText(r, Qt::AlignCenter, text);
    }
  });
}

} // namespace

TEST(FactorChart, DrawsZonesTrendMeanAndBoxes) {
  TChart chart;
  chart.resize(550, 360);
  SetUpFactorChart(chart);
  const QImage image = chart.RenderImage(QSize(550, 360));
  const TChartGeometry g = chart.Geometry();
  EXPECT_EQ(g.AxisMinimum, -100);
  EXPECT_EQ(g.AxisMaximum, 520);
  ASSERT_EQ(g.Points.size(), 4u);
  EXPECT_EQ(g.FindPoint(1, 5), nullptr);
  // Bars take their own colours; the negative one is teal.
  const TPointShape* negative = g.FindPoint(1, 3);
  EXPECT_TRUE(NearPixel(image.pixel(QPointF(negative->Rect.left() + 3, negative->Rect.center().y()).toPoint()), QColor(0, 128, 128)));
  // Zones behind: the lower band shows left of the first bar.
  EXPECT_FALSE(NearPixel(image.pixel(int(g.PlotRect.left() + 3), int(g.ValueToY(-50))), QColor(234, 225, 123)));
  // The mean line crosses the plot at its value, and the captions are in the top margin.
  EXPECT_TRUE(NearPixel(image.pixel(int(g.PlotRect.right() - 2), int(g.ValueToY(300))), QColor(0, 0, 255), 60));
  int blue = 0;
  for (int x = 6; x < 200; ++x)
    for (int y = 0; y < 14; ++y)
      if (NearPixel(image.pixel(x, y), QColor(0, 0, 255), 60)) ++blue;
  EXPECT_GT(blue, 10);
  // A value box sits on top of the highest bar.
  const TPointShape* top = g.FindPoint(1, 4);
  EXPECT_EQ(image.pixel((top->Rect.topLeft() + QPointF(top->Rect.width() / 2 - 10, 3)).toPoint()), QColor(Qt::white).rgb());
  // The plot's hover figures come from the geometry: the value under the cursor.
  EXPECT_NEAR(g.YToValue(g.ValueToY(250)), 250, 1e-9);
}
