// Graph printing: the mosaic layout, the header and footer parts, pages read back by pdfinfo and
// pdftotext.
#include "main/output/reports/ChartPicture.h"
#include "main/output/reports/GraphPrint.h"
#include "platform/chart/Chart.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QDir>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zelvane::reports {
namespace {

// QApplication keeps a reference to argc and the argv pointers for as long as it lives, hence the
// statics. The instance is made by the first test that needs it and reused by the others.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "graph_print";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A 3 by 2 grid where each cell holds row times 10 plus column, e.g. row 2 column 1 holds 21, so
// the chart has something to draw.
std::unique_ptr<chart::TChart> SmallChart(const QString& title) {
  auto c = std::make_unique<chart::TChart>();
  c->DataGrid().SetSize(1, 1, 3, 2);
  for (int r = 1; r <= 3; ++r)
    for (int col = 1; col <= 2; ++col) c->DataGrid().SetData(r, col, r * 10 + col);
  c->Title().Text = title;
  return c;
}

// Returns standard output only, or an empty string when the program does not finish within 30
// seconds.
QString Output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(GraphPrint, MosaicRowsOfThree) {
  const QRect clip(0, 0, 3000, 2000);
  const int dpi = 254; // 10 dots per millimetre
  struct TCase {
    int count;
    std::vector<QPoint> corners;
  } cases[] = {
      {1, {{100, 100}}},
      {4, {{100, 100}, {1066, 100}, {2032, 100}, {100, 1000}}},
      {7, {{100, 100}, {1066, 100}, {2032, 100}, {100, 700}, {1066, 700}, {2032, 700}, {100, 1300}}},
  };
  // Charts are laid in rows of three from a 100-dot margin. Seven charts need three rows of (2000
  // - 200) / 3 = 600 dots, with tops at 100, 700 and 1300, and columns 966 dots wide, with lefts
  // at 100, 1066 and 2032.
  for (const TCase& c : cases) {
    const std::vector<QRect> rects = MosaicRects(c.count, clip, dpi, dpi);
    ASSERT_EQ(rects.size(), c.corners.size()) << c.count;
    for (size_t k = 0; k < rects.size(); ++k) EXPECT_EQ(rects[k].topLeft(), c.corners[k]) << c.count << " " << k;
  }
  // Cells less 3 mm: (3000 - 100) / 3 = 966 wide, (2000 - 200) / 2 = 900 high.
  const std::vector<QRect> four = MosaicRects(4, clip, dpi, dpi);
  // Each rectangle is its cell less 30 dots (3 mm at 10 dots per mm) plus one: 937 by 871.
  EXPECT_EQ(four[0].width(), 966 - 30 + 1);
  EXPECT_EQ(four[0].height(), 900 - 30 + 1);
  EXPECT_TRUE(MosaicRects(0, clip, dpi, dpi).empty());
}

// A graph page prints a text holding "&D" as the date alone, one holding "NUMEROTATION DES PAGES"
// as nothing, any other as it is, cut at 255 characters.
TEST(GraphPrint, PartsExpandForAGraphPage) {
  // French format settings fix the form of the long date that is printed.
  text::SetFormatSettings(text::FrenchFormatSettings());
  using namespace print::PartStyle;
  const QDate day(2026, 12, 14);
  const QString long300 = QString(300, u'x');
  struct TCase {
    QString text;
    int style;
    QString printed;
  } cases[] = {
      {"Cabinet Morel", Bold, "Cabinet Morel"},
      {"Imprimé le &D par le cabinet", 0, "lundi 14 décembre 2026"},
      {"NUMEROTATION DES PAGES", PageNumber, ""},
      {"NUMEROTATION DES PAGES", 0, ""},
      {"Page NUMEROTATION DES PAGES", 0, ""},
      {"TITRE DE LA FEUILLE", SheetTitle, "TITRE DE LA FEUILLE"},
      {"NOM DU CHAMPS D'IMPRESSION", AreaName, "NOM DU CHAMPS D'IMPRESSION"},
      {"01/02/2020", Date, "lundi 14 décembre 2026"},
      {long300, 0, QString(255, u'x')},
      {"", 0, ""},
  };
  // The style alone does not decide. The page-number text prints nothing whatever its style, even
  // inside a longer text, and a Date style prints the given day instead of its own text.
  // Sheet-title and area-name texts print as written.
  for (const TCase& c : cases)
    EXPECT_EQ(ExpandGraphPart({c.text, c.style}, day).toStdString(), c.printed.toStdString()) << c.text.toStdString();
}

TEST(GraphPrint, PagesOfAPdfPrinter) {
  EnsureApplication();
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
    GTEST_SKIP() << "poppler-utils are not installed";
  // charts owns the charts while the entries only point at them, so every chart outlives the
  // prints below.
  std::vector<std::unique_ptr<chart::TChart>> charts;
  TGraphPrintJob job;
  for (const char* t : {"Bilan", "Compte de résultat", "Trésorerie", "Ratios"}) {
    charts.push_back(SmallChart(QString::fromUtf8(t)));
    job.Entries.push_back({QString::fromUtf8(t), charts.back().get(), {}});
  }
  // The hidden legend and the footnote set here are checked after printing. The legend stays
  // hidden and the footnote text is unchanged on screen, while only the part before the semicolon
  // reaches the page.
  charts[1]->Legend().Visible = false;
  charts[3]->Footnote().Text = QStringLiteral("Ratios clés ; au survol, leur détail");
  job.Parts[print::ptHeaderCentre] = {QStringLiteral("Ateliers Vellorin"), print::PartStyle::Bold};
  job.Parts[print::ptHeaderRight] = {QStringLiteral("Exercice clos le 31/12/2024"), 0};
  job.Parts[print::ptFooterLeft] = {QStringLiteral("Imprimé le &D"), 0};
  job.Parts[print::ptFooterRight] = {QStringLiteral("NUMEROTATION DES PAGES"), print::PartStyle::PageNumber};
  // The title callback receives the application title, a spaced hyphen and the entry text.
  job.ApplicationTitle = QStringLiteral("ZELVANE 7");
  job.Today = QDate(2026, 12, 14);
  text::SetFormatSettings(text::FrenchFormatSettings());
  QTemporaryDir dir;
  struct TCase {
    bool mosaic;
    int pages;
  } cases[] = {{false, 4}, {true, 1}};
  // Separate pages give one page per chart, 4 here; the mosaic puts all four on one page, with
  // thumbnails switched on alongside.
  for (const TCase& c : cases) {
    job.Mosaic = c.mosaic;
    job.Thumbnails = c.mosaic;
    const QString file = dir.filePath(c.mosaic ? "mosaique.pdf" : "pages.pdf");
    QStringList titles;
    {
      QPdfWriter pdf(file);
      pdf.setPageOrientation(QPageLayout::Landscape);
      // The callback runs once per entry, four times in both cases, even when all the charts land
      // on one page.
      EXPECT_EQ(PrintGraphPages(pdf, job, [&](const QString& t) { titles << t; }), c.pages);
    }
    EXPECT_EQ(titles.size(), 4);
    EXPECT_EQ(titles.front(), QStringLiteral("ZELVANE 7 - Bilan"));
    const QString info = Output(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts"))) << info.toStdString(); // A4 landscape
    // With only -f, pdftotext reads from that page to the end, which here is just the last page.
    const QString last = Output(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(c.pages), file, QStringLiteral("-")});
    // The centre header appears once on the mosaic page too, since header parts print once per
    // page and not once per chart.
    EXPECT_EQ(last.count(QStringLiteral("Ateliers Vellorin")), 1) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Exercice clos le 31/12/2024"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("lundi 14 décembre 2026"))) << last.toStdString();
    // The page-number part prints nothing on a graph page; the date part the date alone.
    EXPECT_FALSE(last.contains(QStringLiteral("Page"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("NUMEROTATION"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("Imprimé le"))) << last.toStdString();
    if (!c.mosaic) {
      EXPECT_TRUE(last.contains(QStringLiteral("Ratios"))) << last.toStdString(); // the chart's own title
      EXPECT_TRUE(last.contains(QStringLiteral("Ratios clés"))) << last.toStdString();
      EXPECT_FALSE(last.contains(QStringLiteral("survol"))) << last.toStdString();
    }
  }
  EXPECT_FALSE(charts[1]->Legend().Visible); // given back
  EXPECT_TRUE(charts[0]->Title().Visible);
  EXPECT_EQ(charts[3]->Footnote().Text, QStringLiteral("Ratios clés ; au survol, leur détail")); // the screen keeps it
  job.Entries.clear();
  // An empty job prints no page and returns 0.
  QPdfWriter none(dir.filePath("none.pdf"));
  EXPECT_EQ(PrintGraphPages(none, job), 0);
}

// Every checked chart prints on its page, one with nothing to draw among them; parts left empty
// print nothing (no company, date or page number added).
TEST(GraphPrint, EveryCheckedChartPrintsAndEmptyPartsPrintNothing) {
  EnsureApplication();
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
  text::SetFormatSettings(text::FrenchFormatSettings());
  std::vector<std::unique_ptr<chart::TChart>> charts;
  TGraphPrintJob job;
  for (const char* t : {"Bilan", "Frais financiers", "Trésorerie"}) {
    charts.push_back(SmallChart(QString::fromUtf8(t)));
    job.Entries.push_back({QString::fromUtf8(t), charts.back().get(), {}});
  }
  // Chart 1 is zeroed so that one chart has nothing to draw; it still gets its page and its title.
  for (int r = 1; r <= 3; ++r)
    for (int col = 1; col <= 2; ++col) charts[1]->DataGrid().SetData(r, col, 0);
  QTemporaryDir dir;
  const QString file = dir.filePath("pages.pdf");
  {
    QPdfWriter pdf(file);
    pdf.setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(PrintGraphPages(pdf, job), 3);
  }
  const char* titles[] = {"Bilan", "Frais financiers", "Trésorerie"};
  for (int page = 1; page <= 3; ++page) {
    // Giving -f and -l the same number reads that one page alone.
    const QString text = Output(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                              QString::number(page), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QString::fromUtf8(titles[page - 1]))) << text.toStdString();
    // No part was set, so no page number or other part text is added.
    EXPECT_FALSE(text.contains(QStringLiteral("Page"))) << text.toStdString();
  }
  // The empty chart alone: its page printed.
  TGraphPrintJob empty;
  empty.Entries.push_back({QStringLiteral("Frais financiers"), charts[1].get(), {}});
  QPdfWriter one(dir.filePath("one.pdf"));
  EXPECT_EQ(PrintGraphPages(one, empty), 1);
}

} // namespace
} // namespace zelvane::reports

namespace zelvane::reports {
namespace {

TEST(ChartPicture, AQuarterTurnCounterClockwise) {
  EnsureApplication();
  QImage loaded(400, 300, QImage::Format_RGB32);
  loaded.fill(Qt::white);
  loaded.setPixel(0, 0, qRgb(255, 0, 0));     // top left
  loaded.setPixel(399, 0, qRgb(0, 255, 0));   // top right
  loaded.setPixel(0, 299, qRgb(0, 0, 255));   // bottom left
  // The turn maps a point (x, y) of the 400 by 300 picture to (y, 399 - x): red at (0, 0) lands at
  // (0, 399), green at (399, 0) at (0, 0), and blue at (0, 299) at (299, 399).
  const QImage turned = RotateChartBitmap(loaded);
  ASSERT_EQ(turned.size(), QSize(300, 400));
  EXPECT_EQ(turned.format(), QImage::Format_RGB888);
  EXPECT_EQ(turned.pixel(0, 399), qRgb(255, 0, 0)); // the top edge is the left edge...
  EXPECT_EQ(turned.pixel(0, 0), qRgb(0, 255, 0));   // ...its right end at the top
  EXPECT_EQ(turned.pixel(299, 399), qRgb(0, 0, 255));

  auto chart = SmallChart(QStringLiteral("SIG"));
  QTemporaryDir dir;
  // The chart is drawn at 400 by 300 and saved turned to 300 by 400, leaving only that one file in
  // the folder.
  ASSERT_TRUE(SaveChartPicture(*chart, QSize(400, 300), dir.filePath("chart_sig.jpg")));
  EXPECT_EQ(QImage(dir.filePath("chart_sig.jpg")).size(), QSize(300, 400));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"chart_sig.jpg"});
}

} // namespace
} // namespace zelvane::reports
