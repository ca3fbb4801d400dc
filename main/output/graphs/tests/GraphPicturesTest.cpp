// The eleven graphs of the example dossier drawn as a client sees them: pictures written to PDF and
// read back with pdftotext -bbox (category labels, the unit title, legend entries, empty plots).
#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/GraphLabels.h"
#include "GraphTestSupport.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "platform/sheet/api/Book.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTest>
#include <QDir>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <cmath>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::graphs;
using namespace zelvane::graphs::forms;

namespace {

const QSize kPicture(1200, 800);

class GraphPicturesTest : public test::TDossierTest {
public:
  void SetUp() override {
    if (!LoadExample()) GTEST_SKIP() << "no example dossier built";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
  }
  void TearDown() override {
    FreeGraphWindows();
    shared::ReleaseBooks();
  }
  ui::TScriptedMessageSink Messages;
  ui::TMessageSinkScope MessagesScope{Messages};
  QTemporaryDir Dir;
};

struct TWord {
  QString Text;
  QRectF Box;
};

// The chart drawn on a PDF page of its own size (points = pixels); the words pdftotext finds.
std::vector<TWord> PdfWords(chart::TChart& chart, const QString& file, int dpi = 96) {
  {
    QPdfWriter pdf(file);
    // 96 dots per inch as on the screen: a pixel of the chart is 3/4 of a point of the page. A
    // printer's resolution draws the same page.
    pdf.setResolution(dpi);
    pdf.setPageSize(QPageSize(QSizeF(kPicture) * 0.75, QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    chart.Render(painter, QRectF(QPointF(0, 0), QSizeF(kPicture) * (dpi / 96.0)));
  }
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  p.waitForFinished(30000);
  const QString xml = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<TWord> words;
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = word.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    QString text = m.captured(5);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    const double px = 4.0 / 3; // points to pixels
    words.push_back({text, QRectF(QPointF(m.captured(1).toDouble() * px, m.captured(2).toDouble() * px),
                                  QPointF(m.captured(3).toDouble() * px, m.captured(4).toDouble() * px))});
  }
  return words;
}

// The words of one label: those whose centre lies in its rectangle.
QString WordsIn(const std::vector<TWord>& words, const QRectF& rect) {
  QStringList found;
  for (const TWord& w : words)
    if (rect.adjusted(-2, -2, 2, 2).contains(w.Box.center())) found << w.Text;
  return found.join(u' ');
}

QString Joined(const std::vector<TWord>& words) {
  QStringList all;
  for (const TWord& w : words) all << w.Text;
  return all.join(u' ');
}

// A graph window drawn at the picture size, with its title, legend and note; written to
// ZELVANE_GRAPH_SHOTS as a PNG when that folder is given.
TGraphForm* Drawn(int kind, const QString& name) {
  TGraphForm* graph = CreateUnseenGraph(kind);
  graph->resize(kPicture);
  graph->sbAllClick();
  graph->Chart()->resize(kPicture);
  if (const QString shots = qEnvironmentVariable("ZELVANE_GRAPH_SHOTS"); !shots.isEmpty())
    graph->Chart()->RenderImage(kPicture).save(QDir(shots).filePath(name + QStringLiteral(".png")));
  return graph;
}

} // namespace

// Periods under their own groups, one unit title, legends of named series only, value labels
// that never repeat, every kind of the example.
TEST_F(GraphPicturesTest, EveryKindReadsAsAClientReadsIt) {
  const struct {
    int Kind;
    bool Groups;      // one category label per period, under its bars
    const char* Title;
    bool Empty;       // "Aucune valeur à représenter"
  } cases[] = {
      {1, false, "Seuil de rentabilité – Prévision N+2", false}, // the example's three-year plan
      {2, true, "Structure des coûts", false},
      {3, true, "Structure des marges", false},
      {4, true, "Bilans fonctionnels en grandes masses", false},
      {5, true, "Structure détaillée des bilans", false},
      {6, false, "Encaissements et décaissements d'exploitation", false},
      {7, false, "Trésorerie nette en fin de mois", false},
      {8, false, "Intérêts et frais financiers par mois", true}, // the example pays no interest
      {9, false, "Besoin en fonds de roulement en fin de mois", false},
      {10, false, "Résultat cumulé et flux hors exploitation", false},
      {11, false, "Créances clients et dettes fournisseurs", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    std::unique_ptr<TGraphForm> graph(Drawn(c.Kind, QStringLiteral("kind%1").arg(c.Kind, 2, 10, QLatin1Char('0'))));
    chart::TChart& chart = *graph->Chart();
    const chart::TChartGeometry g = chart.Geometry(QSizeF(kPicture));
    const std::vector<TWord> words = PdfWords(chart, Dir.filePath(QStringLiteral("kind%1.pdf").arg(c.Kind)));
    const QString text = Joined(words);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Title))) << text.toStdString();

    // The unit once, on the value axis title; never under the groups.
    const QString unit = graph->Model().AxisUnit();
    EXPECT_TRUE(unit == QLatin1String("k EUR") || unit == QLatin1String("EUR")) << unit.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("EUR")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("x 1"))) << text.toStdString();

    // Category labels: the chart's own list, whole, each under its own group of points.
    ASSERT_FALSE(g.CategoryLabels.empty());
    if (c.Groups) {
      ASSERT_EQ(g.CategoryLabels.size(), chart.CategoryGroups().size());
      EXPECT_EQ(g.CategoryLabels.size(), 6u);
      EXPECT_EQ(g.CategoryLabels.front().Text.section(u'\n', 0, 0), QStringLiteral("Exercice 31/12/2022"));
      EXPECT_EQ(g.CategoryLabels[3].Text, QStringLiteral("Année N+1"));
    }
    for (const chart::TCategoryLabel& l : g.CategoryLabels) {
      EXPECT_GT(l.Rect.top(), g.PlotRect.bottom() - 1);
      QString expected = l.Text;
      expected.replace(u'\n', u' ');
      EXPECT_EQ(WordsIn(words, l.Rect).toStdString(), expected.simplified().toStdString()) << "under points " << l.FirstPoint << "-" << l.LastPoint;
    }
    EXPECT_FALSE(text.contains(QChar(0x2026))) << "nothing cut: " << text.toStdString();

    // Legend: named, drawn series; beside the plot within a third of the width, else below it.
    EXPECT_FALSE(text.contains(QStringLiteral("***")));
    for (const chart::TLegendEntry& e : g.LegendEntries) {
      const QString name = chart.LegendText(e.Series);
      EXPECT_FALSE(name.trimmed().isEmpty());
      EXPECT_EQ(WordsIn(words, e.Rect).toStdString(), name.simplified().toStdString());
    }
    if (!g.LegendEntries.empty())
      EXPECT_TRUE(g.LegendRect.width() <= kPicture.width() / 3.0 || g.LegendRect.top() >= g.PlotRect.bottom()) << c.Kind;

    // Value labels never repeat; an empty plot says so.
    // Value labels: the numbers left of the plot (the axis title beside them is words), by their line.
    static const QRegularExpression number(QStringLiteral("^[-\\x{2212}+(]?[\\d.,%\\x{a0}\\x{202f}]+\\)?$"));
    std::map<int, QStringList> lines;
    for (const TWord& w : words)
      if (w.Box.right() < g.PlotRect.left() && number.match(w.Text).hasMatch()) lines[int(std::lround(w.Box.top()))] << w.Text;
    QStringList values;
    for (const auto& [y, parts] : lines) values << parts.join(u' ');
    EXPECT_GE(values.size(), 2) << values.join(u'|').toStdString();
    EXPECT_EQ(QSet<QString>(values.begin(), values.end()).size(), values.size()) << values.join(u'|').toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("Aucune valeur à représenter")), c.Empty);
    if (c.Empty) EXPECT_EQ(g.AxisMinimum, 0);
  }
}

// Each break-even page names its scenario as the scenario list does: in the example's three-year
// plan, the year it plots.
TEST_F(GraphPicturesTest, BreakEvenTitlesNameTheirScenario) {
  std::unique_ptr<TGraphForm> graph(Drawn(1, QStringLiteral("breakeven")));
  const char* titles[] = {"Seuil de rentabilité – Prévision N+1", "Seuil de rentabilité – Prévision N+2", "Seuil de rentabilité – Prévision N+3"};
  for (int i = 0; i < 3; ++i) {
    graph->cbSDR()->setCurrentIndex(i);
    graph->cbSdrChange();
    const QString text = Joined(PdfWords(*graph->Chart(), Dir.filePath(QStringLiteral("sdr%1.pdf").arg(i))));
    EXPECT_TRUE(text.contains(QString::fromUtf8(titles[i]))) << text.toStdString();
  }
}

// Bad figures draw an empty plot with its sentence or a scale that holds them, never a crash.
TEST_F(GraphPicturesTest, EmptyZeroAndNegativeFigures) {
  const struct {
    const char* Name;
    int Kind;
    std::function<void(chart::TChart&)> Spoil; // after the load
    bool Sentence;
    const char* Word; // a value label that must be drawn
  } cases[] = {
      {"all zero", 3,
       [](chart::TChart& c) {
         for (int r = 1; r <= c.DataGrid().RowCount(); ++r)
           for (int col = 1; col <= c.DataGrid().ColumnCount(); ++col) c.DataGrid().SetData(r, col, 0);
         c.ClearZeroPoints();
       },
       true, "0"},
      {"all negative", 4,
       [](chart::TChart& c) {
         for (int r = 1; r <= c.DataGrid().RowCount(); ++r)
           for (int col = 1; col <= c.DataGrid().ColumnCount(); ++col)
             if (double v = 0; c.DataGrid().GetData(r, col, v)) c.DataGrid().SetData(r, col, -std::abs(v) - 1);
         c.Changed();
       },
       false, "0"},
      {"no forecast period", 2, {}, true, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Kind == 2) {
      const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
      params->SetSelection(QStringLiteral("AffGrafCount2"));
      params->SetEntry(params->SelStartRow(), params->SelStartCol(), QStringLiteral("'0"));
      params->Recalc();
    }
    std::unique_ptr<TGraphForm> graph(Drawn(c.Kind, QStringLiteral("bad-%1").arg(c.Kind)));
    if (c.Spoil) c.Spoil(*graph->Chart());
    if (const QString shots = qEnvironmentVariable("ZELVANE_GRAPH_SHOTS"); !shots.isEmpty())
      graph->Chart()->RenderImage(kPicture).save(QDir(shots).filePath(QStringLiteral("bad-%1.png").arg(c.Kind)));
    const chart::TChartGeometry g = graph->Chart()->Geometry(QSizeF(kPicture));
    const QString text = Joined(PdfWords(*graph->Chart(), Dir.filePath(QStringLiteral("bad%1.pdf").arg(c.Kind))));
    EXPECT_EQ(text.contains(QStringLiteral("Aucune valeur à représenter")), c.Sentence) << text.toStdString();
    EXPECT_TRUE(text.split(u' ').contains(QString::fromLatin1(c.Word))) << text.toStdString();
    EXPECT_FALSE(graph->Chart()->Title().Text.isEmpty());
    if (c.Sentence) EXPECT_EQ(g.AxisMinimum, 0);
    else EXPECT_EQ(g.AxisMaximum, 0) << "negative bars hang from zero";
  }
}

// The note's hover hint is for the screen: a graph's pages and pictures, the copy Ctrl+C puts on
// the clipboard included, leave it out; the window keeps it.
TEST_F(GraphPicturesTest, ScreenHintsStayOffPagesAndPictures) {
  std::unique_ptr<TGraphForm> graph(Drawn(3, QStringLiteral("kind03-note")));
  chart::TChart& chart = *graph->Chart();
  const QString note = chart.Footnote().Text;
  ASSERT_TRUE(note.contains(QStringLiteral("au survol"))) << note.toStdString();
  const QString text = Joined(PdfWords(chart, Dir.filePath(QStringLiteral("note.pdf"))));
  EXPECT_TRUE(text.contains(QStringLiteral("Soldes intermédiaires de gestion"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("survol"))) << text.toStdString();

  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&chart, Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(copied.size(), kPicture);
  // The same chart drawn without a rule: with its note cut to the paper's words, and whole.
  const chart::TChart::TPaperNote rule = chart.PaperNote();
  chart.SetPaperNote({});
  chart.Footnote().Text = graphs::PaperText(note);
  const QImage paper = chart.RenderImage(kPicture).convertToFormat(QImage::Format_RGB32);
  chart.Footnote().Text = note;
  const QImage screen = chart.RenderImage(kPicture).convertToFormat(QImage::Format_RGB32);
  chart.SetPaperNote(rule);
  EXPECT_TRUE(copied == paper);
  EXPECT_FALSE(copied == screen);
  EXPECT_EQ(chart.Footnote().Text, note);
}

// An empty plot's sentence keeps its size on a printer of 1200 dots per inch.
TEST_F(GraphPicturesTest, EmptyPlotSentencePrintsAtItsSize) {
  std::unique_ptr<TGraphForm> graph(Drawn(8, QStringLiteral("kind08-print")));
  for (int dpi : {96, 1200}) {
    const std::vector<TWord> words = PdfWords(*graph->Chart(), Dir.filePath(QStringLiteral("empty%1.pdf").arg(dpi)), dpi);
    const auto it = std::find_if(words.begin(), words.end(), [](const TWord& w) { return w.Text == QStringLiteral("Aucune"); });
    ASSERT_NE(it, words.end()) << dpi;
    EXPECT_LT(it->Box.height(), 25) << dpi << ": " << it->Box.height() << " pixels high";
  }
}

// The simplified example's graphs: a plot with nothing to draw says so on the page, without a
// legend, a plot with figures never does and shows them in thousands; a lone month of a line
// shows as its point.
TEST_F(GraphPicturesTest, SimplifiedExampleEmptyPlotsSaySo) {
  if (!LoadExample(test::SimplifiedExampleDossier())) GTEST_SKIP() << "no simplified example built";
  const struct {
    int Kind;
    bool Empty;
  } cases[] = {
      {1, false}, // no sales, but the fixed charges: 2024's depreciation
      {2, false}, {3, false}, {4, false}, {5, false}, {6, false}, {7, false},
      {8, true}, // no interest paid
      {9, false}, // the working capital of the first month only
      {10, false}, {11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    std::unique_ptr<TGraphForm> graph(Drawn(c.Kind, QStringLiteral("simple%1").arg(c.Kind, 2, 10, QLatin1Char('0'))));
    chart::TChart& chart = *graph->Chart();
    const chart::TChartGeometry g = chart.Geometry(QSizeF(kPicture));
    const QString text = Joined(PdfWords(chart, Dir.filePath(QStringLiteral("simple%1.pdf").arg(c.Kind))));
    EXPECT_EQ(text.contains(QStringLiteral("Aucune valeur à représenter")), c.Empty) << text.toStdString();
    // One unit for the drawn graphs, those of losses alone (the cumulated result) included.
    if (!c.Empty) {
      EXPECT_EQ(graph->Model().AxisUnit(), QStringLiteral("k EUR"));
      EXPECT_TRUE(text.contains(QStringLiteral("(k EUR)"))) << text.toStdString();
    }
    // The sentence stands alone: no legend under an empty plot, one beside a drawn one.
    EXPECT_EQ(g.LegendEntries.empty(), c.Empty);
    if (c.Empty) {
      EXPECT_EQ(g.AxisMinimum, 0);
      // A series name shows no more often than the title, axis title and note hold it.
      const QString others = (chart.Title().Text + u' ' + chart.ValueAxis().Title + u' ' + chart.Footnote().Text).simplified();
      for (int s = 1; s <= chart.SeriesCount(); ++s)
        if (const QString name = chart.SeriesLabel(s).simplified(); name.size() > 3 && !name.contains(QStringLiteral("***")))
          EXPECT_LE(text.count(name), others.count(name)) << name.toStdString();
    }
  }
  // The working capital's one point is drawn where its value stands, on a blank plot.
  std::unique_ptr<TGraphForm> graph(Drawn(9, QStringLiteral("simple09-point")));
  chart::TChart& chart = *graph->Chart();
  const chart::TChartGeometry g = chart.Geometry(QSizeF(kPicture));
  double value = 0;
  ASSERT_TRUE(chart.GetPointValue(1, 1, value));
  const QImage picture = chart.RenderImage(kPicture);
  const QPoint at(int(std::lround(g.PointToX(0))), int(std::lround(g.ValueToY(value))));
  EXPECT_NE(picture.pixelColor(at), picture.pixelColor(at + QPoint(0, 40)));
}

// The example's charts as printed: the period named once under each group of bars; receivables
// and payables side by side from 0; an axis that does not start at 0 says so on the page; legend
// samples of different series never of one colour.
TEST_F(GraphPicturesTest, PeriodsOnceBarsSideBySideAndAxesFromZero) {
  for (int kind = 1; kind <= kGraphKindCount; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<TGraphForm> graph(Drawn(kind, QStringLiteral("look%1").arg(kind, 2, 10, QLatin1Char('0'))));
    chart::TChart& chart = *graph->Chart();
    const chart::TChartGeometry g = chart.Geometry(QSizeF(kPicture));
    const QString text = Joined(PdfWords(chart, Dir.filePath(QStringLiteral("look%1.pdf").arg(kind))));
    for (const chart::TCategoryLabel& l : g.CategoryLabels) {
      static const QRegularExpression year(QStringLiteral("\\b(20\\d\\d)\\b"));
      QSet<QString> seen;
      for (auto it = year.globalMatch(l.Text); it.hasNext();) {
        const QString y = it.next().captured(1);
        EXPECT_FALSE(seen.contains(y)) << l.Text.toStdString();
        seen.insert(y);
      }
    }
    const bool offZero = g.AxisMinimum > 0 || g.AxisMaximum < 0;
    EXPECT_EQ(text.contains(QStringLiteral("axe ne partant pas de 0")), offZero) << text.toStdString();
    if (offZero) {
      // Only when every value lies beyond half the largest.
      double lo = 1e300, hi = -1e300;
      for (int s = 1; s <= chart.SeriesCount(); ++s)
        for (int p = 1; p <= chart.PointCount(); ++p)
          if (double v = 0; chart.GetPointValue(s, p, v)) {
            lo = std::min(lo, std::abs(v));
            hi = std::max(hi, std::abs(v));
          }
      EXPECT_GT(lo, hi / 2);
    }
    // Legend samples: the commonest ink of each differs from every other's.
    const QImage image = chart.RenderImage(kPicture);
    std::vector<QColor> inks;
    for (const chart::TLegendEntry& e : g.LegendEntries) {
      std::map<QRgb, int> counts;
      const int y = int(std::lround(e.Rect.center().y()));
      for (int x = int(e.Rect.left()); x < int(e.Rect.left()) + 30; ++x)
        if (const QRgb c = image.pixel(x, y); qRed(c) + qGreen(c) + qBlue(c) < 700) ++counts[c];
      ASSERT_FALSE(counts.empty()) << chart.LegendText(e.Series).toStdString();
      const QRgb darkest = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
      for (const QColor& other : inks)
        EXPECT_GT(std::abs(other.red() - qRed(darkest)) + std::abs(other.green() - qGreen(darkest)) + std::abs(other.blue() - qBlue(darkest)), 30)
            << chart.LegendText(e.Series).toStdString();
      inks.emplace_back(darkest);
    }
    if (kind == 11) {
      // Each month's two bars stand beside each other on the same base.
      const chart::TPointShape* a = g.FindPoint(1, 5);
      const chart::TPointShape* b = g.FindPoint(2, 5);
      ASSERT_TRUE(a && b);
      EXPECT_LE(a->Rect.right(), b->Rect.left() + 1);
      EXPECT_NEAR(a->Rect.bottom(), b->Rect.bottom(), 1);
      EXPECT_NEAR(a->Rect.bottom(), g.ValueToY(0), 1);
    }
  }
}

// The break-even's single values, read from the page as poppler draws it: the break-even a mark at
// the crossing with a line down to the axis, the planned turnover likewise at its activity, the
// margin of safety between the two at the break-even's height; none of them a flat line across.
TEST_F(GraphPicturesTest, BreakEvenSingleValuesStandAtTheirActivity) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  std::unique_ptr<TGraphForm> graph(Drawn(1, QStringLiteral("breakeven-marks")));
  chart::TChart& chart = *graph->Chart();
  const QString pdf = Dir.filePath(QStringLiteral("breakeven.pdf"));
  const QString text = Joined(PdfWords(chart, pdf));
  for (const char* name : {"Seuil de rentabilité", "Marge de sécurité", "Chiffre d'affaires prévu"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"), pdf,
                                       Dir.filePath(QStringLiteral("breakeven"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage page(Dir.filePath(QStringLiteral("breakeven.png")));
  ASSERT_FALSE(page.isNull());
  ASSERT_EQ(page.size(), kPicture);
  if (const QString shots = qEnvironmentVariable("ZELVANE_GRAPH_SHOTS"); !shots.isEmpty())
    page.save(QDir(shots).filePath(QStringLiteral("breakeven-poppler.png")));

  // Where the turnover (series 1) reaches a value, in points, worked out here on its own.
  std::vector<double> turnover;
  for (int i = 1; i <= chart.PointCount(); ++i) {
    double v = 0;
    ASSERT_TRUE(chart.GetPointValue(1, i, v));
    turnover.push_back(v);
  }
  const auto at = [&](double value) {
    for (size_t i = 0; i + 1 < turnover.size(); ++i)
      if (value >= turnover[i] && value <= turnover[i + 1]) return double(i) + (value - turnover[i]) / (turnover[i + 1] - turnover[i]);
    return -1.0;
  };
  double breakEven = 0, margin = 0, planned = 0;
  ASSERT_TRUE(chart.GetPointValue(3, 1, breakEven));
  ASSERT_TRUE(chart.GetPointValue(5, 1, margin));
  ASSERT_TRUE(chart.GetPointValue(17, 1, planned));
  ASSERT_GT(breakEven, 0);
  EXPECT_NEAR(breakEven + margin, planned, 1);
  const double xBreakEven = at(breakEven), xPlanned = at(planned);
  ASSERT_GT(xBreakEven, 0);
  ASSERT_GT(xPlanned, xBreakEven);

  const chart::TChartGeometry g = chart.Geometry(QSizeF(kPicture));
  const auto near = [](QRgb p, QRgb c, int tolerance) {
    return std::max({std::abs(qRed(p) - qRed(c)), std::abs(qGreen(p) - qGreen(c)), std::abs(qBlue(p) - qBlue(c))}) <= tolerance;
  };
  const auto count = [&](double point, double value, QRgb colour) {
    int n = 0;
    const QPointF c(g.PointToX(point), g.ValueToY(value));
    // Taller than a dash and its gap, so that a dashed line is met wherever the window falls.
    for (int y = int(c.y()) - 6; y <= int(c.y()) + 6; ++y)
      for (int x = int(c.x()) - 3; x <= int(c.x()) + 3; ++x)
        if (page.rect().contains(x, y) && near(page.pixel(x, y), colour, 25)) ++n;
    return n;
  };
  const QRgb red = chart.Series(3).Color.rgb(), green = chart.Series(5).Color.rgb(), pink = chart.Series(17).Color.rgb();
  struct TCase {
    const char* What;
    double Point, Value;
    QRgb Colour;
    bool Drawn;
  } cases[] = {
      {"break-even mark", xBreakEven, breakEven, red, true},
      {"break-even line down", xBreakEven, breakEven * 0.3, red, true},
      {"break-even not flat (left)", 0.2, breakEven, red, false},
      {"break-even not flat (right)", 3.6, breakEven, red, false},
      {"planned turnover mark", xPlanned, planned, pink, true},
      {"planned turnover line down", xPlanned, planned * 0.55, pink, true},
      {"planned turnover not flat", 3.6, planned, pink, false},
      {"margin between the two", (xBreakEven + xPlanned) / 2, breakEven, green, true},
      {"margin not beyond the planned activity", xPlanned + 0.5, breakEven, green, false},
      {"margin not flat at its own value (left)", 0.2, margin, green, false},
      {"margin not flat at its own value (right)", 3.6, margin, green, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(count(c.Point, c.Value, c.Colour) > 0, c.Drawn) << c.What;
}

// The pixels near a colour (within `tolerance` on each channel) around a series' points and the
// middles of its segments on the picture.
int InkAlong(const QImage& page, const chart::TChartGeometry& g, chart::TChart& chart, int series, const QColor& colour, int tolerance) {
  std::vector<QPointF> at;
  double before = 0;
  bool previous = false;
  for (int point = 1; point <= chart.PointCount(); ++point) {
    double v = 0;
    const bool here = chart.GetPointValue(series, point, v);
    if (here) at.emplace_back(g.PointToX(point - 1), g.ValueToY(v));
    if (here && previous) at.emplace_back(g.PointToX(point - 1.5), g.ValueToY((v + before) / 2));
    previous = here;
    before = v;
  }
  int n = 0;
  for (const QPointF& c : at)
    for (int y = int(c.y()) - 4; y <= int(c.y()) + 4; ++y)
      for (int x = int(c.x()) - 4; x <= int(c.x()) + 4; ++x)
        if (page.rect().contains(x, y)) {
          const QRgb p = page.pixel(x, y);
          n += std::max({std::abs(qRed(p) - colour.red()), std::abs(qGreen(p) - colour.green()), std::abs(qBlue(p) - colour.blue())}) <= tolerance;
        }
  return n;
}

// The break-even window opens without its legend; once the legend button is pressed, each entry's
// sample is in the colour and dash of the series drawn, every listed series is seen on the plot in
// that colour, and no unlisted helper is drawn; the picture rendered to PDF and read back through
// pdftoppm.
TEST_F(GraphPicturesTest, BreakEvenLegendDescribesWhatIsDrawn) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  TGraphForm* graph = CreateDockedGraph(1); // freed with the graph windows
  chart::TChart& chart = *graph->Chart();
  EXPECT_FALSE(chart.Legend().Visible) << "the window opens without its legend";
  graph->sbLegend()->click();
  EXPECT_TRUE(chart.Legend().Visible) << "the legend button shows it";
  graph->resize(kPicture);
  chart.resize(kPicture);
  const QString pdf = Dir.filePath(QStringLiteral("legend.pdf"));
  PdfWords(chart, pdf);
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"), pdf,
                                       Dir.filePath(QStringLiteral("legend"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage page(Dir.filePath(QStringLiteral("legend.png")));
  ASSERT_EQ(page.size(), kPicture);
  if (const QString shots = qEnvironmentVariable("ZELVANE_GRAPH_SHOTS"); !shots.isEmpty())
    page.save(QDir(shots).filePath(QStringLiteral("breakeven-legend.png")));
  const chart::TChartGeometry g = chart.Geometry(QSizeF(kPicture));
  const auto near = [](QRgb a, QColor b) {
    return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())}) <= 30;
  };
  const auto inked = [&](const chart::TSeries& s) { return s.PenColor.isValid() && s.PenColor.alpha() > 0 ? s.PenColor : s.Color; };
  ASSERT_GE(g.LegendEntries.size(), 5u);
  std::set<int> listed;
  for (const chart::TLegendEntry& e : g.LegendEntries) {
    const chart::TSeries& s = chart.Series(e.Series);
    const QString name = chart.LegendText(e.Series);
    listed.insert(e.Series);
    EXPECT_FALSE(name.contains(QStringLiteral("***")));
    // The sample: the entry's first 30 pixels, its middle line scanned for the series' ink.
    const int y0 = int(e.Rect.center().y());
    int ink = 0, runs = 0;
    bool in = false;
    QString pattern;
    for (int x = int(e.Rect.left()); x < int(e.Rect.left()) + 30; ++x) {
      bool hit = false;
      for (int y = y0 - 2; y <= y0 + 2 && !hit; ++y) hit = page.rect().contains(x, y) && near(page.pixel(x, y), inked(s));
      ink += hit ? 1 : 0;
      runs += hit && !in ? 1 : 0;
      in = hit;
      pattern += hit ? u'#' : u'.';
    }
    EXPECT_GE(ink, 4) << name.toStdString() << ": its sample is not in its colour";
    // A solid line samples as one stroke across (markers drawn on it), a dashed or dotted one with
    // gaps (a thick line's dash may fill most of the sample).
    if (s.SeriesType == chart::TSeriesType::stDefault && !s.Markers)
      EXPECT_EQ(runs > 1 || ink < 24, s.PenStyle != Qt::SolidLine) << name.toStdString() << ": its sample's dashes " << pattern.toStdString();
    // On the plot, a line is seen in its colour along its points (the marks of the break-even and
    // of the planned turnover are the other test's).
    if (s.SeriesType != chart::TSeriesType::stDefault) continue;
    EXPECT_GT(InkAlong(page, g, chart, e.Series, inked(s), 30), 0) << name.toStdString() << " is listed but not seen";
  }
  // A series left out of the legend draws nothing: its own colour, closely, nowhere along its points.
  for (int i = 1; i <= chart.SeriesCount(); ++i)
    if (!listed.count(i)) EXPECT_LT(InkAlong(page, g, chart, i, inked(chart.Series(i)), 10), 6) << chart.SeriesLabel(i).toStdString() << " is drawn but not listed";
}
