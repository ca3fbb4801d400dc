/*
 * Covers the three hint windows: the cell hint, the chart hint and the working-capital hint. The
 * tests check which one a chart hover picks, their sizes, colours and cell-hint title in the
 * current language, the pause before hints, and how the main window places a chart's tooltip.
 * WorkingCapitalHover() is a global flag that some tests set and TearDown resets, so it does not
 * carry over. Painted draws a widget onto an image without showing it, so its pixels can be read.
 */
#include "main/shell/HintWindows.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/chart/Chart.h"
#include "platform/sheet/view/BookView.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

using namespace zelvane;
using namespace zelvane::app;

namespace {

class HintWindows : public shelltest::TShellTest {
protected:
  void TearDown() override {
    // Reset before the base TearDown, so the next test starts with the flag off.
    WorkingCapitalHover() = false;
    TShellTest::TearDown();
  }
};

QImage Painted(QWidget& window) {
  // Filled white first, so any area the widget leaves unpainted reads as white.
  QImage image(window.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  window.render(&image);
  return image;
}

TEST_F(HintWindows, TheWorkingCapitalWindowOnlyWhileNoDetailIsOpen) {
  struct TCase {
    bool detailOpen, hover;
    TChartHintKind kind;
  } cases[] = {{false, false, TChartHintKind::Chart},
               {false, true, TChartHintKind::WorkingCapital},
               {true, true, TChartHintKind::Chart},
               {true, false, TChartHintKind::Chart}};
  // Only hovering with no detail open gives the working-capital window; every other case gives the
  // chart window.
  for (const TCase& c : cases) EXPECT_EQ(ChartHintWindowKind(c.detailOpen, c.hover), c.kind) << c.detailOpen << c.hover;
}

// The cell hint's title line is painted in the interface's language: the window printed to a PDF
// and read back through pdftotext.
TEST_F(HintWindows, TheCellHintsTitleFollowsTheLanguage) {
  struct TCase {
    int Language;
    const char* Title;
    const char* Foreign;
  } cases[] = {{1, "Informations :", "Informationen"}, {3, "Informationen:", "Informations"}};
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    // Each case loads its language library; language 1 is loaded again after the loop.
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TDefHintWindow cells;
    cells.resize(cells.CalcHintRect(400, "Chiffre d'affaires"));
    const QString pdf = dir.filePath(QStringLiteral("hint%1.pdf").arg(c.Language));
    {
      QPdfWriter writer(pdf);
      QPainter painter(&writer);
      painter.scale(8, 8);
      cells.render(&painter);
    }
    QProcess reader;
    // Needs pdftotext on PATH, and waits up to 60 s for it.
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Title))) << text.toStdString();
    // The other language's title must be absent, so a window painting both titles fails.
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.Foreign))) << text.toStdString();
    EXPECT_GE(cells.width(), QFontMetrics(cells.font()).horizontalAdvance(QString::fromUtf8(c.Title))) << "the title fits";
  }
  shared::LoadLanguageLibrary(1);
}

// The sizes the three windows take around one text, and what they paint.
TEST_F(HintWindows, SizesAndPainting) {
  const QString text = "Chiffre d'affaires\t1 250";
  TDefHintWindow cells;
  TChartHintWindow chart;
  TBFRHHintWindow workingCapital;
  const QSize plain = chart.CalcHintRect(400, text);
  // The cell window adds 15 pixels for its title line to the chart window's height.
  EXPECT_EQ(cells.CalcHintRect(400, text).height(), plain.height() + 15) << "the title line";
  // The working-capital height is the wrapped text height, with tabs 20 average characters wide,
  // plus 2, plus 27.
  EXPECT_EQ(workingCapital.CalcHintRect(400, text).height() - 27, QFontMetrics(workingCapital.font()).boundingRect(QRect(0, 0, 400, 0), Qt::TextWordWrap | Qt::TextExpandTabs, text, 20 * QFontMetrics(workingCapital.font()).averageCharWidth()).height() + 2);
  QFont bold = workingCapital.font();
  bold.setBold(true);
  EXPECT_GE(workingCapital.CalcHintRect(400, "x").width(), QFontMetrics(bold).horizontalAdvance(" Cliquer sur le BFRH pour afficher plus de détails"))
      << "wide enough for the invitation whatever the text";
  // A tab expands to 20 characters.
  EXPECT_GT(chart.CalcHintRect(400, "a\tb").width(), chart.CalcHintRect(400, "a b").width() + 10 * QFontMetrics(chart.font()).averageCharWidth());

  for (THintWindowBase* w : std::initializer_list<THintWindowBase*>{&chart, &workingCapital}) {
    // The hint rectangle is one pixel at (10, 10), which the mouse checks below rely on.
    w->ActivateHintAt(QPoint(10, 10), text, QRect(10, 10, 1, 1));
    // A pixel near the right edge, halfway down, must show the shared chart hint colour.
    EXPECT_EQ(Painted(*w).pixelColor(w->width() - 3, w->height() / 2), ChartHintColor()) << w->objectName().toStdString();
  }
  // The invitation in green at the bottom of the working-capital window.
  const QImage image = Painted(workingCapital);
  bool green = false;
  // Searches the bottom 15 rows, inside a 2-pixel margin, for any mostly green pixel.
  for (int y = image.height() - 16; y < image.height() - 1 && !green; ++y)
    for (int x = 2; x < image.width() - 2 && !green; ++x) {
      const QColor c = image.pixelColor(x, y);
      green = c.green() > 60 && c.red() < 60 && c.blue() < 60;
    }
  EXPECT_TRUE(green);
  // The hint goes once the mouse leaves its one-pixel area.
  chart.MouseAt(QPoint(10, 10));
  EXPECT_TRUE(chart.isVisible());
  chart.MouseAt(QPoint(11, 10));
  EXPECT_FALSE(chart.isVisible());
}

// A chart in the main window shows its own hint in the chart window at the chart's corner, or in
// the working-capital window while the mouse is over that element and no detail is open.
// Hints over workbooks (their cells are child widgets) and charts come after the short pause;
// the other controls keep the platform's pause.
TEST_F(HintWindows, PausesBeforeTheHints) {
  QWidget window;
  auto* view = new sheet::view::TBookView(&window);
  auto* cell = new QWidget(view);
  auto* graph = new chart::TChart(&window);
  auto* button = new QPushButton(&window);
  // Read before installing and required to differ from kHintPause, so the cases can tell the two
  // pauses apart.
  const int platformPause = QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, button);
  ASSERT_NE(platformPause, kHintPause);
  // The style's name is kept so the original style can be recreated at the end; the style pointer
  // is read again after installing.
  const QString styleName = QApplication::style()->name();
  InstallHintPauses();
  InstallHintPauses(); // once is enough
  const QStyle* style = QApplication::style();
  const struct {
    const QWidget* Widget;
    int Pause;
  } cases[] = {{view, kHintPause}, {cell, kHintPause}, {graph, kHintPause}, {button, platformPause}, {nullptr, platformPause}};
  for (const auto& c : cases) EXPECT_EQ(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, c.Widget), c.Pause);
  EXPECT_EQ(kHintPause, 50);
  // -1 for a plain control means no pause of its own.
  EXPECT_EQ(HintPauseOver(button), -1);
  QApplication::setStyle(QStyleFactory::create(styleName));
}

TEST_F(HintWindows, ChartHintsInTheMainWindow) {
  TZelvaneHistPrev main;
  main.resize(800, 600);
  main.show();
  auto* graph = new chart::TChart(main.centralWidget());
  graph->setGeometry(40, 50, 300, 200);
  graph->setToolTip("Résultat net : 12 000");
  graph->show();
  // Sends a ToolTip help event at (30, 30) straight to the chart.
  auto hover = [&] {
    QHelpEvent help(QEvent::ToolTip, QPoint(30, 30), graph->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(graph, &help);
  };
  hover();
  THintWindowBase* shown = main.ChartHintWindow();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->objectName(), "TChartHintWindow");
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->Text(), "Résultat net : 12 000");
  // The hint sits at the chart's top-left corner in global coordinates, not at the mouse.
  EXPECT_EQ(shown->pos(), graph->mapToGlobal(QPoint(0, 0)));
  WorkingCapitalHover() = true;
  hover();
  EXPECT_EQ(main.ChartHintWindow()->objectName(), "TBFRHHintWindow");
  EXPECT_FALSE(shown->isVisible()) << "one chart hint at a time";
  QWidget detail;
  // A widget named frmBFRH counts as an open detail while it exists, even unshown, so the chart
  // window returns.
  detail.setObjectName("frmBFRH");
  hover();
  EXPECT_EQ(main.ChartHintWindow()->objectName(), "TChartHintWindow");
  // An empty tooltip hides the chart hint.
  graph->setToolTip("");
  hover();
  EXPECT_FALSE(main.ChartHintWindow()->isVisible()) << "a chart without a hint shows none";
}

} // namespace
