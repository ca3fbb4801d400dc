// The example's report on its pages: words whole and clear of the footer, headings on top of every
// page without a blank band, no empty page, figures under their headings, the valuation chapter,
// and the whole report read back from RTF.
#include "ReportExampleFixture.h"
#include "ReportPdfWords.h"

#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextEditor.h"

#include <QScrollBar>
#include <QStandardPaths>
#include <algorithm>

namespace zelvane::reports {
namespace {

TEST_F(ReportExample, HistoryPdfKeepsWordsWholeAndClearOfTheFooter) {
  shared::SharedTexts().UserCompany = QStringLiteral("Cabinet Morvane & associés");
  forms::TFrmReport report;
  GenerateHistory(report);
  const QString pdf = Out.filePath(QStringLiteral("historique.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));

  const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Ateliers Vellorin SAS – Rapport\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +Cabinet Morvane & associés\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +Zelvane 7")))) << info.toStdString();

  const std::vector<std::vector<TPdfWord>> pages = PdfWords(pdf);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(LabelWordsMissing(report, pages), QStringList{});
  // The footer's line is the lowest "Page"; every other word ends above it.
  for (std::size_t p = 0; p < pages.size(); ++p) {
    double footer = -1;
    for (const TPdfWord& w : pages[p])
      if (w.Text == QStringLiteral("Page")) footer = std::max(footer, w.Top);
    ASSERT_GT(footer, 0) << "page " << p + 1;
    for (const TPdfWord& w : pages[p])
      if (w.Top < footer - 1) {
        EXPECT_LE(w.Bottom, footer + 0.5) << "page " << p + 1 << ": " << w.Text.toStdString();
      }
  }
  // The heading opens every page after the first: "Exercice", its years and "Var." on the first line.
  EXPECT_EQ(PagesWithoutHeading(pages), std::vector<int>{});
}

// The history's change columns: a rate's change in points, an amount's in per cent, each column's
// heading saying both; read from the PDF with pdftotext -layout.

TEST_F(ReportExample, HistoryHeadingLeavesNoBlankBand) {
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    shared::ReleaseBooks();
    dossier::LoadDossierForTool(test::ExampleDossier(example), test::kProgramDir);
    forms::TFrmReport report;
    GenerateHistory(report);
    const QString pdf = Out.filePath(QStringLiteral("heading.pdf"));
    ASSERT_TRUE(report.SaveDocument(pdf));
    const std::vector<std::vector<TPdfWord>> pages = PdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    // The first word of a text below a height (the page header also says "Exercice").
    const auto word = [&](const char* text, double below) {
      const auto it = std::find_if(pages.front().begin(), pages.front().end(),
                                   [&](const TPdfWord& w) { return w.Text == QString::fromUtf8(text) && w.Top > below; });
      return it == pages.front().end() ? TPdfWord{} : *it;
    };
    const TPdfWord title = word("HISTORIQUE", 0), exercice = word("Exercice", title.Bottom), closing = word("clôture", title.Bottom);
    ASSERT_FALSE(title.Text.isEmpty());
    ASSERT_FALSE(exercice.Text.isEmpty());
    ASSERT_FALSE(closing.Text.isEmpty());
    const double line = title.Bottom - title.Top;
    // Between the title and the heading, the row of the years' ranks only.
    EXPECT_LT(exercice.Top - title.Bottom, 3 * line) << title.Bottom << " " << exercice.Top;
    // From the heading to the first row, line after line: the heading's own lines (the change
    // columns' three) and the rows the sheet shows, no blank band between two of them.
    std::vector<double> tops;
    for (const TPdfWord& w : pages.front())
      if (w.Top >= exercice.Top && w.Top <= closing.Top) tops.push_back(w.Top);
    std::sort(tops.begin(), tops.end());
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_LT(tops[i] - tops[i - 1], 3 * line) << tops[i - 1] << " " << tops[i];
  }
}

// The report writes every row the sheet shows, whatever its figures: the general factors' imposed
// rating at -1 (the rating computed) as at 7.

TEST_F(ReportExample, ValuationFiguresApartAndWordsWhole) {
  forms::TFrmReport report;
  report.ArrangeChoices();
  ReportChoices().Radio(TReportRadio::Evaluation);
  ASSERT_TRUE(report.GenerateAll());
  ReportChoices().SelectAll();
  const QString pdf = Out.filePath(QStringLiteral("evaluation.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));
  // What the document holds: one line per cell, its words whole.
  QSet<QString> cells, words;
  for (QString line : report.Document().Main()->toPlainText().split(u'\n')) {
    line.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    cells.insert(line.simplified());
    for (const QString& w : line.split(u' ', Qt::SkipEmptyParts)) words.insert(w);
  }
  static const QRegularExpression figure(QStringLiteral("^[-+(]?\\d[\\d .,]*\\)?( ?%)?$"));
  static const QRegularExpression letters(QStringLiteral("\\p{L}{3,}"));
  int figures = 0;
  QStringList runTogether, cut;
  const std::vector<test::TBoxPage> pages = test::PdfBoxes(pdf);
  ASSERT_FALSE(pages.empty());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (test::TBoxWord phrase : test::Phrases(pages[p].Words, 3.0)) {
      phrase.Text.replace(QChar(0x00A0), u' ');
      if (!figure.match(phrase.Text).hasMatch()) continue;
      ++figures;
      if (!cells.contains(phrase.Text.simplified())) runTogether << QStringLiteral("page %1: %2").arg(p + 1).arg(phrase.Text);
    }
    for (const test::TBoxWord& w : pages[p].Words)
      if (w.Text.contains(letters) && !words.contains(w.Text)) cut << QStringLiteral("page %1: %2").arg(p + 1).arg(w.Text);
  }
  EXPECT_GT(figures, 50);
  EXPECT_EQ(runTogether, QStringList{});
  EXPECT_EQ(cut, QStringList{});
}

// The whole report of each example, every part ticked: no page of its PDF is empty (a page
// break after a table that filled its page, or before an empty part, would leave one).
TEST_F(ReportExample, WholeReportOfEachExampleHasNoEmptyPage) {
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    if (!QFileInfo::exists(test::ExampleDossier(example))) continue;
    forms::TFrmReport report;
    const QString pdf = Out.filePath(QStringLiteral("%1.pdf").arg(QString::fromUtf8(example)));
    ASSERT_NO_FATAL_FAILURE(SaveWholeReport(example, report, pdf));
    const std::vector<std::vector<TPdfWord>> pages = PdfWords(pdf);
    // Every page the layout made reached the file (how many depends on the fonts).
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(int(pages.size()), report.Document().CurrentPages());
    std::vector<int> empty;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (pages[p].empty()) empty.push_back(int(p) + 1);
    EXPECT_EQ(empty, std::vector<int>{}) << pages.size() << " pages";
    // Nor a page of labels alone (a valuation sheet whose values are all empty): each page's body,
    // between its header and its footer, holds a figure.
    const QStringList texts = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    std::vector<int> labelsOnly;
    static const QRegularExpression figure(QStringLiteral("(^|\\s)[-+(]?\\d[\\d \u00A0]*(,\\d+)?(%|\\))?(\\s|$)"));
    for (int p = 0; p < int(texts.size()); ++p) {
      QStringList body;
      for (const QString& line : texts[p].split(u'\n'))
        if (!line.contains(QStringLiteral("Exercice clos le")) && !line.contains(QRegularExpression(QStringLiteral("Page \\d+\\s*$")))) body << line;
      if (!body.join(u'\n').contains(figure)) labelsOnly.push_back(p + 1);
    }
    EXPECT_EQ(labelsOnly, std::vector<int>{}) << pages.size() << " pages";
    if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty())
      QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
  }
}

// The window after "Générer" and after emptying: its status bar counts the pages written and its
// scroll bar reaches the last of them (the writer works with the document's signals blocked).
TEST_F(ReportExample, WindowShowsThePagesWritten) {
  forms::TFrmReport report;
  report.resize(1200, 760);
  report.show();
  report.ArrangeChoices();
  ReportChoices().SelectAll();
  ASSERT_TRUE(report.GenerateAll());
  const int pages = report.Document().CurrentPages();
  ASSERT_GT(pages, 1);
  const auto* status = report.findChild<richtext::TRichTextStatusBar*>(QStringLiteral("TXStatusBar1"));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().startsWith(QStringLiteral("Page 1 / %1 ").arg(pages))) << status->text().toStdString();
  // The view scrolls over every page: a page height at least per page written.
  const QScrollBar* bar = report.Editor().verticalScrollBar();
  EXPECT_GT(bar->maximum() + bar->pageStep(), (pages - 1) * report.Document().Renderer().PageSize().height());
  // Emptied, one page again.
  report.ClearReport();
  EXPECT_TRUE(status->text().startsWith(QStringLiteral("Page 1 / 1 "))) << status->text().toStdString();
  EXPECT_LT(bar->maximum() + bar->pageStep(), 2 * report.Document().Renderer().PageSize().height());
}

// The whole report of each example: the history's and the forecast's figures stand under their
// column's heading on every page, before and after each break (the heading repeated there), as
// wide as the tables of the same sheet on other pages.
TEST_F(ReportExample, FiguresStayUnderTheirHeadingsAcrossBreaks) {
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    if (!QFileInfo::exists(test::ExampleDossier(example))) continue;
    forms::TFrmReport report;
    const QString pdf = Out.filePath(QStringLiteral("aligned.pdf"));
    ASSERT_NO_FATAL_FAILURE(SaveWholeReport(example, report, pdf));
    const test::TAlignment a = test::FiguresUnderHeadings(test::PdfBoxes(pdf));
    EXPECT_TRUE(a.Off.isEmpty()) << a.Off.size() << " of " << a.Figures << ": " << a.Off.mid(0, 12).join(QStringLiteral("; ")).toStdString();
    EXPECT_GT(a.Figures, 500);
    // The history over several pages, the components and the general factors: each page headed.
    ASSERT_GE(a.Headed, 4);
    EXPECT_EQ(a.HeadedPages.back() - a.HeadedPages.front() + 1, a.Headed);
    // Every column headed holds figures.
    for (const auto& [column, figures] : a.Filled) EXPECT_GT(figures, 0) << column.toStdString();
  }
}

// The valuation chapter of the whole report: the free cash flows table with its rows (and the
// list that picks its option), the chapter's short tables sharing pages, each heading once in the
// text, the column headings over their amounts' right edge.
TEST_F(ReportExample, ValuationChapterWholePackedAndAligned) {
  forms::TFrmReport report;
  report.ArrangeChoices();
  ReportChoices().SelectAll();
  ASSERT_TRUE(report.GenerateAll());
  const QString pdf = Out.filePath(QStringLiteral("rapport.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));
  const QString text = PdfText(pdf);
  const QRegularExpression fcfRow(QStringLiteral("\\n *FLUX DE TRÉSORERIE DISPONIBLE +-?[\\d ]+ +-?[\\d ]+ +-?[\\d ]+\\n"));
  EXPECT_TRUE(text.contains(fcfRow)) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Résultat d'exploitation corrigé +\\d"))));
  // The list that picks the free cash flows' option, shown by its sheet, is written too.
  EXPECT_TRUE(text.contains(QStringLiteral("Impôt normatif (liste")));
  for (const char* heading : {"FLUX DE TRÉSORERIE DISPONIBLES ACTUALISÉS", "COÛT MOYEN PONDÉRÉ DU CAPITAL\n", "SYNTHÈSE DES VALORISATIONS"})
    EXPECT_EQ(text.count(QString::fromUtf8(heading)), 1) << heading;

  // Words with their boxes, page by page.
  struct TWord {
    QString Text;
    double X1, Y1, X2, Y2;
  };
  std::vector<std::vector<TWord>> pages;
  const QString xml = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression item(QStringLiteral(
      "<page |<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\" yMax=\"([^\"]*)\">([^<]*)</word>"));
  double pageHeight = 842;
  for (auto it = item.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) pages.emplace_back();
    else if (!pages.empty())
      pages.back().push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  // The chapter: from the page of its first table to the end; every page but the last well filled.
  int first = -1;
  for (std::size_t p = 0; p < pages.size() && first < 0; ++p)
    for (const TWord& w : pages[p])
      if (w.Text == QStringLiteral("RISQUE")) first = int(p);
  ASSERT_GE(first, 0);
  for (std::size_t p = std::size_t(first); p + 1 < pages.size(); ++p) {
    double lowest = 0;
    for (const TWord& w : pages[p])
      if (w.Text != QStringLiteral("Page") && w.Y2 < pageHeight * 0.94) lowest = std::max(lowest, w.Y2);
    EXPECT_GT(lowest, pageHeight * 0.6) << "page " << p + 1 << " of " << pages.size();
  }
  EXPECT_LE(int(pages.size()) - first, 4);
  // "N+1" over the first year's amounts: the heading's right edge on theirs.
  bool checked = false;
  for (std::size_t p = std::size_t(first); p < pages.size(); ++p)
    for (std::size_t i = 0; i < pages[p].size(); ++i) {
      const std::vector<TWord>& page = pages[p];
      if (page[i].Text != QStringLiteral("N+1")) continue;
      // The nearest figure below whose box meets the heading's: the first year's amount.
      const TWord* below = nullptr;
      for (const TWord& w : page)
        if (w.Y1 > page[i].Y2 && w.X2 > page[i].X1 && w.X1 < page[i].X2 && w.Text.contains(QRegularExpression(QStringLiteral("^-?\\d"))) &&
            (!below || w.Y1 < below->Y1))
          below = &w;
      ASSERT_TRUE(below);
      EXPECT_NEAR(below->X2, page[i].X2, 3) << below->Text.toStdString();
      checked = true;
    }
  EXPECT_TRUE(checked);
}

// The page sits right of the side tree in a main window of a 1366-pixel screen: its tools show whole
// there, and it never asks the main window's pages to be wider than that.

TEST_F(ReportExample, WholeReportRtfReadsBackWithWordsWhole) {
  forms::TFrmReport report;
  report.ArrangeChoices();
  ASSERT_TRUE(report.GenerateAll());
  const QString rtf = Out.filePath(QStringLiteral("rapport.rtf"));
  ASSERT_TRUE(report.SaveDocument(rtf));
  const QString own = Out.filePath(QStringLiteral("rapport-zelvane.pdf"));
  ASSERT_TRUE(report.SaveDocument(own));
  const size_t ownPages = PdfWords(own).size();
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  std::vector<std::vector<TPdfWord>> pages;
  const QString pdf = Out.filePath(QStringLiteral("rapport.pdf"));
  if (!soffice.isEmpty()) {
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + Out.filePath(QStringLiteral("lo-profile")), QStringLiteral("--headless"),
                       QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), Out.path(), rtf});
    ASSERT_TRUE(lo.waitForFinished(300000));
    // An installation without its word processor converts nothing: the suite's reader checks instead.
    if (!QFileInfo::exists(pdf))
      std::cout << "soffice could not convert the RTF, read back by the suite's reader: "
                << lo.readAllStandardError().toStdString() << std::endl;
  }
  if (QFileInfo::exists(pdf)) {
    pages = PdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_LE(pages.size(), ownPages);
    std::vector<int> blank;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (pages[p].empty()) blank.push_back(int(p) + 1);
    EXPECT_EQ(blank, std::vector<int>{}) << pages.size() << " pages";
    // The variation columns are as wide as their headings: "N-1" never wraps inside.
    int whole = 0, cut = 0;
    for (const auto& page : pages)
      for (const TPdfWord& w : page) {
        cut += w.Text == QStringLiteral("N-") ? 1 : 0;
        whole += w.Text == QStringLiteral("N-1") ? 1 : 0;
      }
    EXPECT_EQ(cut, 0);
    EXPECT_GT(whole, 0);
    if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty()) {
      QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("rapport-libreoffice.pdf")));
      QFile::copy(own, QDir(keep).filePath(QStringLiteral("rapport-zelvane.pdf")));
      QFile::copy(rtf, QDir(keep).filePath(QStringLiteral("rapport.rtf")));
    }
  } else {
    // The words of the text the suite reads back, as one page.
    richtext::TRichTextDocument read;
    ASSERT_TRUE(read.RichTextLoadFile(rtf, richtext::sfRtf));
    pages.emplace_back();
    for (const QString& word : read.Main()->toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      pages.back().push_back({word, 0, 0});
  }
  EXPECT_EQ(LabelWordsMissing(report, pages), QStringList{});
}

} // namespace
} // namespace zelvane::reports
