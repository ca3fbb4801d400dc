// Chart templates: round trip, damaged files, and the templates the program ships.
#include "platform/chart/Chart.h"
#include "platform/chart/ChartTemplate.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::chart;
namespace ui = zelvane::ui;

namespace {

// A look with every field away from its default.
TChartLook Unusual() {
  TChartLook l;
  l.ChartType = ct2dCombination;
  l.Stacking = true;
  l.SeriesInRows = true;
  l.BarWidth = 0.9;
  l.Margins = QMargins(10, 40, 10, 30);
  l.Border = true;
  l.Backdrop = {fsGradient, QColor(248, 226, 152), QColor(1, 2, 3), QColor(250, 250, 250), TGradientDirection::gdHorizontal};
  l.PlotBackdrop = {fsBrush, QColor(234, 225, 123), Qt::white, Qt::white, TGradientDirection::gdVertical};
  l.Title = {QStringLiteral("Seuil de rentabilité « probable »"), false, true, {"Verdana", 12, true, true, QColor(0, 0, 128)}};
  l.Footnote = {QStringLiteral("Note & <commentaire>"), false, 6, {"Arial", 7.5, false, false, Qt::darkGray}};
  l.Legend = {false, TLegendPosition::lpBottom, {"Arial", 10, true, false, Qt::blue}};
  l.ValueAxis.Title = QStringLiteral("K EUR");
  l.ValueAxis.TitleVisible = false;
  l.ValueAxis.LabelFormat = QStringLiteral("### ##0;[Red](### ##0)");
  l.ValueAxis.Auto = false;
  l.ValueAxis.Minimum = -1000;
  l.ValueAxis.Maximum = 2500.5;
  l.ValueAxis.LabelSpacing = 80;
  l.ValueAxis.LineVisible = false;
  l.ValueAxis.GridStyle = Qt::DotLine;
  l.CategoryAxis.Visible = false;
  l.CategoryAxis.GridVisible = true;
  l.CategoryAxis.LabelStyle = {"Arial", 9, true, false, QColor(10, 20, 30)};
  TSeries a;
  a.SeriesType = TSeriesType::stBar;
  a.Color = QColor(255, 0, 0);
  a.PenColor = QColor();
  a.PenWidth = 3;
  a.PenStyle = Qt::DashLine;
  a.Markers = true;
  a.Hidden = true;
  a.LegendText = QStringLiteral("Valeurs");
  TSeries b;
  b.SeriesType = TSeriesType::stArea;
  b.Excluded = true;
  TSeries c;
  c.SeriesType = TSeriesType::stSpan;
  c.Along = 1;
  c.From = 3;
  TSeries d;
  d.SeriesType = TSeriesType::stLevel;
  d.Along = 2;
  l.Series = {a, b, TSeries{}, c, d};
  return l;
}

struct TShipped {
  const char* Name;
  bool Line;
  bool SeriesInRows;
  size_t Points = 36; // on the small grid below: six series of six points
};

const TShipped kShipped[] = {
    // The break-even: four lines of six points, its level one point, its helper twins hidden and its
    // span never reached on that grid.
    {"sr1", true, false, 19},   {"couts", false, false},   {"marges", false, false},  {"BilansMasses", false, false},
    {"bilans", false, false},   {"TresExpl", true, true},  {"TresGen", true, true},   {"TresFF", true, true},
    {"TresBfr", true, true},    {"TresDiv", true, true},   {"TresBilan", false, true},
};

} // namespace

TEST(ChartTemplate, RoundTripKeepsTheWholeLook) {
  QTemporaryDir dir;
  const QString file = dir.filePath("x.vtc");
  QString error;
  const TChartLook look = Unusual();
  ASSERT_TRUE(TChartTemplate::Write(file, look, error)) << error.toStdString();
  TChartLook read;
  ASSERT_TRUE(TChartTemplate::Read(file, read, error)) << error.toStdString();
  EXPECT_EQ(read, look);
  // Point colours belong to the data, not to the template.
  TChartLook coloured = look;
  coloured.Series[0].PointColors[1] = Qt::green;
  EXPECT_EQ(TChartTemplate::WriteText(coloured), TChartTemplate::WriteText(look));
}

TEST(ChartTemplate, DamagedTemplatesGiveTheDefaultLookAndAMessage) {
  QTemporaryDir dir;
  struct {
    const char* Name;
    QByteArray Content; // empty name content: no file at all
    bool Exists;
  } cases[] = {
      {"missing.vtc", {}, false},
      {"empty.vtc", "", true},
      {"cut.vtc", "<?xml version=\"1.0\"?><ChartTemplate version=\"1\"><Chart type=\"3\"", true},
      {"other.vtc", "<html><body/></html>", true},
      {"binary.vtc", QByteArrayLiteral("\x00\x01\xd0\xcf garbage"), true},
      {"unclosed.vtc", "<ChartTemplate><Title><Font size=\"9\"></Title></ChartTemplate>", true},
  };
  for (const auto& c : cases) {
    const QString file = dir.filePath(c.Name);
    if (c.Exists) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Content);
    }
    ui::TScriptedMessageSink sink;
    ui::TMessageSinkScope scope(sink);
    TChart chart;
    chart.Look() = Unusual();
    chart.SetFileName(file);
    EXPECT_FALSE(chart.ReadFromFile()) << c.Name;
    EXPECT_EQ(chart.Look(), TChartLook{}) << c.Name;
    ASSERT_EQ(sink.Requests.size(), 1u) << c.Name;
    EXPECT_EQ(sink.Requests[0].type, ui::TMsgDlgType::mtWarning);
    EXPECT_TRUE(sink.Requests[0].text.contains(c.Name)) << sink.Requests[0].text.toStdString();
  }
}

TEST(ChartTemplate, BadValuesFallBackOneByOne) {
  TChartLook look;
  QString error;
  const QByteArray xml = "<ChartTemplate version=\"1\">"
                         "<Chart type=\"42\" stacking=\"1\" barWidth=\"abc\" margins=\"1,2,3\"/>"
                         "<Title text=\"T\"><Font size=\"-4\" color=\"nocolour\" bold=\"peut-être\"/></Title>"
                         "<Unknown><Deep/></Unknown>"
                         "<Series type=\"spline\" color=\"#00ff00\" penWidth=\"1e9\"/>"
                         "</ChartTemplate>";
  ASSERT_TRUE(TChartTemplate::ReadText(xml, look, error)) << error.toStdString();
  const TChartLook d;
  EXPECT_EQ(look.ChartType, d.ChartType);
  EXPECT_TRUE(look.Stacking);
  EXPECT_EQ(look.BarWidth, d.BarWidth);
  EXPECT_EQ(look.Margins, d.Margins);
  EXPECT_EQ(look.Title.Text, QStringLiteral("T"));
  EXPECT_EQ(look.Title.Style.Size, 1);
  EXPECT_EQ(look.Title.Style.Color, d.Title.Style.Color);
  EXPECT_EQ(look.Title.Style.Bold, d.Title.Style.Bold);
  ASSERT_EQ(look.Series.size(), 1u);
  EXPECT_EQ(look.Series[0].SeriesType, TSeriesType::stDefault);
  EXPECT_EQ(look.Series[0].Color, QColor(0, 255, 0));
  EXPECT_EQ(look.Series[0].PenWidth, 20);
}

TEST(ChartTemplate, ChartWritesToItsFileNameAndFailuresSaySo) {
  QTemporaryDir dir;
  TChart chart;
  chart.Look() = Unusual();
  chart.SetFileName(dir.filePath("marges.vtc"));
  ASSERT_TRUE(chart.WriteToFile());
  TChart other;
  ASSERT_TRUE(other.ReadTemplate(dir.filePath("marges.vtc")));
  EXPECT_EQ(other.Look(), Unusual());

  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  EXPECT_FALSE(chart.WriteTemplate(dir.filePath("no/such/folder/x.vtc")));
  ASSERT_EQ(sink.Requests.size(), 1u);
  EXPECT_EQ(sink.Requests[0].type, ui::TMsgDlgType::mtError);
}

TEST(ChartTemplate, ShippedTemplatesReadAndDraw) {
  const QString folder = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/charts");
  for (const TShipped& t : kShipped) {
    const QString file = QDir(folder).filePath(QString::fromLatin1(t.Name) + ".vtc");
    ui::TScriptedMessageSink sink;
    ui::TMessageSinkScope scope(sink);
    TChart chart;
    ASSERT_TRUE(chart.ReadTemplate(file)) << t.Name;
    EXPECT_TRUE(sink.Requests.empty()) << t.Name;
    const TChartLook& look = chart.Look();
    EXPECT_EQ(look.ChartType == ct2dLine, t.Line) << t.Name;
    EXPECT_EQ(look.SeriesInRows, t.SeriesInRows) << t.Name;
    EXPECT_TRUE(look.ValueAxis.LabelFormat.contains("[Red]")) << t.Name;
    EXPECT_TRUE(look.ValueAxis.Auto) << t.Name;
    EXPECT_GE(look.Series.size(), 6u) << t.Name;
    // A small grid draws something in every series colour.
    chart.DataGrid().SetSize(1, 1, 6, 6);
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 6; ++c) chart.DataGrid().SetData(r, c, 10 + r + c);
    const QImage image = chart.RenderImage(QSize(800, 500));
    const TChartGeometry g = chart.Geometry(QSizeF(800, 500));
    EXPECT_EQ(g.Points.size(), t.Points) << t.Name;
    EXPECT_NE(image.pixel(g.Points.front().Center.toPoint()), image.pixel(2, 2)) << t.Name;
  }
}
