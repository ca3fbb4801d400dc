// The printed dossier's layout as a client reads it: each area a page at its book's scale or filled by it,
// labels in their columns, the side of the paper chosen, blocks kept whole where they fit. Read back with
// pdftotext (-layout and -bbox) from `zvdossier pdf --covers`.
#include "ClientPagesSupport.h"
#include "ImportedDossiers.h"
#include "PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace zelvane;
using namespace zelvane::print;
using namespace zelvane::print::clientpages;

// The history's pages are cut to the paper's height at the model's breaks and each prints its
// table whole, fitted to the paper: as wide as the paper, none taller than its page, all the years
// of its table beside their labels, on the portrait side the examples chose.
TEST(ClientPages, HistoryPagesFitTheirTablesToThePaper) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  test::TConfigFolder config;
  QTemporaryDir dir;
  for (const QString& file : {test::ExampleDossier(), test::SimplifiedExampleDossier()}) {
    SCOPED_TRACE(file.toStdString());
    const QString pdf = dir.filePath(QStringLiteral("histo.pdf"));
    ASSERT_EQ(test::PrintWithTool(file, pdf), QString());
    const std::vector<test::TPdfPage> pages = test::ReadPdf(pdf);
    int history = 0;
    std::vector<size_t> years; // the most closing dates on a line of each history page
    for (size_t i = 0; i < pages.size(); ++i) {
      const QStringList lines = pages[i].Text.split(u'\n');
      const int at = int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*HISTORIQUE\\s*"))));
      const int body = int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*Exercice\\s.*")), std::max(at, 0)));
      if (at < 0 || body < 0) continue;
      ++history;
      SCOPED_TRACE(i + 1);
      const test::TPageBody measured = test::MeasureBody(pages[i]);
      EXPECT_GE(measured.WidthShare, 0.88) << "the table as wide as the paper";
      EXPECT_LE(measured.HeightShare, 1.0) << "the table within its page";
      EXPECT_LT(pages[i].Width, pages[i].Height) << "a portrait page";
      std::map<int, size_t> dates;
      for (const auto& w : pages[i].Words)
        if (IsDate(w.Text) && w.Y1 > pages[i].Height * 0.08 && w.Y2 < pages[i].Height * 0.92) ++dates[int(std::lround(w.Y2))];
      size_t most = 0;
      for (const auto& [y, count] : dates) most = std::max(most, count);
      years.push_back(most);
    }
    EXPECT_GT(history, 3);
    const size_t all = years.empty() ? 0 : *std::max_element(years.begin(), years.end());
    EXPECT_GE(all, 3u);
    for (size_t y = 0; y < years.size(); ++y) EXPECT_EQ(years[y], all) << "history page " << y + 1 << " shows every year";
  }
}

// Every row label stays in its column on every page of the four dossiers: none runs under a figure
// or a text of its row, none is cut at its cell's edge.
TEST(ClientPages, EveryLabelStaysInItsColumn) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  ASSERT_EQ(printed.size(), 5u); // both examples and the three imported dossiers
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    const std::vector<QStringList> undrawn = test::UndrawnWords(pdf, pages);
    ASSERT_EQ(undrawn.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(test::CutLabels(pages[i]).join(" | ").toStdString(), "");
      EXPECT_EQ(undrawn[i].join(" | ").toStdString(), "");
    }
  }
}

// Portrait chosen (the example's setting), each annual table alone: its pages are portrait, each
// area whole on its page, every period beside the labels, wrapped in their column, none cut; every
// period prints, the sheet's six (the funding and cash-flow tables have no first history year: its
// column is empty).
TEST(ClientPages, AnnualTablesKeepThePortraitChosen) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  const struct {
    const char* Element;
    const char* Mark; // a text of each of the table's pages
    size_t Periods;
    const char* Empty; // the period printed without a figure
  } tables[] = {
      {"3", "SYNTHÈSE", 6, ""},
      {"11", "COMPTE DE RÉSULTAT", 6, ""},
      {"12", "TOTAL ACTIF", 6, ""},
      {"13", "TABLEAU DE FINANCEMENT", 6, "31/12/2022"},
      {"22", "TABLEAU DES FLUX DE TRÉSORERIE", 6, "31/12/2022"},
      {"14", "RATIOS", 6, ""},
  };
  test::TConfigFolder config;
  QTemporaryDir dir;
  for (const auto& t : tables) {
    SCOPED_TRACE(t.Element);
    const QString pdf = dir.filePath(QStringLiteral("annuel-%1.pdf").arg(QString::fromLatin1(t.Element)));
    ASSERT_EQ(test::PrintWithTool(test::ExampleDossier(), pdf, {QStringLiteral("--elements"), QString::fromLatin1(t.Element)}), QString());
    const std::vector<test::TPdfPage> pages = test::ReadPdf(pdf);
    const std::vector<QStringList> undrawn = test::UndrawnWords(pdf, pages);
    ASSERT_EQ(undrawn.size(), pages.size());
    int printed = 0;
    std::map<QString, bool> periods;
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_LT(pages[i].Width, pages[i].Height) << "a portrait page";
      EXPECT_EQ(test::CutLabels(pages[i]).join(" | ").toStdString(), "");
      EXPECT_EQ(undrawn[i].join(" | ").toStdString(), "");
      // The title may wrap in the label column.
      if (!pages[i].Text.simplified().contains(QString::fromUtf8(t.Mark))) continue;
      ++printed;
      std::map<QString, bool> onPage;
      Periods(pages[i], onPage);
      for (const char* year : {"N+1", "N+2", "N+3"})
        if (pages[i].Text.contains(QString::fromLatin1(year))) onPage[QString::fromLatin1(year)] = true;
      EXPECT_EQ(onPage.size(), t.Periods) << "every period on the page";
      for (const auto& [period, figure] : onPage) periods[period] = periods[period] || figure;
    }
    EXPECT_GE(printed, 1);
    EXPECT_EQ(periods.size(), t.Periods);
    for (const auto& [period, figure] : periods) EXPECT_EQ(figure, period != QLatin1String(t.Empty)) << period.toStdString();
  }
}

// The treasury prints one page an area: the normal example's operating, non-operating and summary
// elements on 6, 4 and 2 pages, nothing stacked under a page nor cut into groups of months.
TEST(ClientPages, TreasuryPrintsOnePageAnArea) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  for (const auto& [pdf, pages] : printed) {
    if (!pdf.contains(QStringLiteral("normale"))) continue;
    SCOPED_TRACE(pdf.toStdString());
    int treasury = 0;
    for (const test::TPdfPage& page : pages) treasury += page.Text.contains(QStringLiteral("PLAN DE TRÉSORERIE")) ? 1 : 0;
    EXPECT_EQ(treasury, 6 + 4 + 2);
  }
}

// The treasury's section headings ("ENCAISSEMENTS D'EXPLOITATION") stay in their cell, wrapped on
// lines of their own: no word of a heading reaches into the column of "Année 1" under which it
// stands, on any page of the printed dossiers.
TEST(ClientPages, TreasuryHeadingsStayInTheirCell) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  int headings = 0;
  EachPage(printed, QStringLiteral("PLAN DE TRÉSORERIE"), [&](const test::TPdfPage& page) {
    // Each "Année 1" heading of the page's tables: its box.
    std::vector<test::TPdfPage::TWord> years;
    for (size_t w = 0; w + 1 < page.Words.size(); ++w)
      if (page.Words[w].Text == QStringLiteral("Année") && page.Words[w + 1].Text == QLatin1String("1")) {
        test::TPdfPage::TWord year = page.Words[w];
        year.X2 = page.Words[w + 1].X2;
        years.push_back(year);
      }
    for (const auto& word : page.Words) {
      // A heading's word: half as tall again as the column headings, under one of them.
      const test::TPdfPage::TWord* above = nullptr;
      for (const auto& year : years)
        if (year.Y2 <= word.Y1 && (!above || year.Y2 > above->Y2)) above = &year;
      if (!above || word.Y2 - word.Y1 < 1.5 * (above->Y2 - above->Y1)) continue;
      ++headings;
      EXPECT_TRUE(word.X2 <= above->X1 || word.X1 >= above->X2)
          << word.Text.toStdString() << " at " << word.X1 << ".." << word.X2 << " over Année 1 at " << above->X1 << ".." << above->X2;
    }
  });
  EXPECT_GT(headings, 10);
}

// A table's year columns share one width: on every history page of the printed dossiers the right
// edges of the closing dates heading the columns stand the same distance apart, within a point.
TEST(ClientPages, HistoryYearColumnsShareOneWidth) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  int measured = 0;
  EachPage(printed, QStringLiteral("HISTORIQUE"), [&](const test::TPdfPage& page) {
    // The dates of each line under the page's header, by their right edges.
    std::map<int, std::vector<double>> lines;
    for (const auto& w : page.Words)
      if (IsDate(w.Text) && w.Y1 > page.Height * 0.08 && w.Y2 < page.Height * 0.92) lines[int(std::lround(w.Y2))].push_back(w.X2);
    for (auto& [y, edges] : lines) {
      std::sort(edges.begin(), edges.end());
      for (size_t e = 2; e < edges.size(); ++e) {
        ++measured;
        EXPECT_NEAR(edges[e] - edges[e - 1], edges[1] - edges[0], 1.0) << "line at " << y;
      }
    }
  });
  EXPECT_GT(measured, 10);
}

// Each tax form starts a page of its own (the model's break before it): no history page holds
// the headings of two forms.
TEST(ClientPages, HistoryFormsStartAPageOfTheirOwn) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  static const QRegularExpression form(QStringLiteral("\\(20\\d\\d(-[A-Z]+)?\\)"));
  int headed = 0;
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    for (size_t i = 0; i < pages.size(); ++i) {
      if (!pages[i].Text.contains(QStringLiteral("HISTORIQUE"))) continue;
      SCOPED_TRACE(i + 1);
      const qsizetype forms = pages[i].Text.count(form);
      EXPECT_LE(forms, 1) << "two forms on one page";
      headed += forms > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(headed, 5);
}

// A block of rows under its heading (a product, a loan, a treasury block) is not cut across pages
// when it fits on one: no page of a table but the history's forms begins with rows of figures
// whose block started on the page before and would have fitted on a page whole.
TEST(ClientPages, BlocksAreNotCutAcrossPagesWhereTheyFit) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  // A page's lines between its header and its footer.
  auto body = [](const test::TPdfPage& page) {
    QStringList lines;
    const QStringList all = page.Text.split(u'\n');
    for (int l = 1; l < all.size(); ++l)
      if (!all[l].trimmed().isEmpty() && !all[l].contains(QRegularExpression(QStringLiteral("Page \\d+")))) lines << all[l].trimmed();
    return lines;
  };
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    // The most table rows a page of each chapter holds.
    std::map<QString, int> capacity;
    std::vector<QStringList> lines;
    for (const test::TPdfPage& page : pages) lines.push_back(body(page));
    for (const QStringList& l : lines)
      if (!l.isEmpty()) capacity[l.front()] = std::max(capacity[l.front()], int(l.size()));
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const QStringList &page = lines[i], &next = lines[i + 1];
      if (page.isEmpty() || next.isEmpty() || page.front() != next.front() || page.front() == QLatin1String("HISTORIQUE")) continue;
      SCOPED_TRACE(i + 2);
      // The titles both pages repeat, then the next page's first row.
      int titles = 0;
      while (titles < page.size() && titles < next.size() && page[titles] == next[titles]) ++titles;
      if (titles >= next.size() || !HoldsFigure(next[titles])) continue;
      // The block: from the last row without a figure of the page (its heading) down to the next
      // one's first row without a figure.
      int heading = int(page.size()) - 1;
      while (heading > titles && HoldsFigure(page[heading])) --heading;
      int end = titles;
      while (end < next.size() && HoldsFigure(next[end])) ++end;
      const int rows = int(page.size()) - heading + end - titles;
      EXPECT_GT(rows, capacity[page.front()] - titles) << "a block of " << rows << " rows cut before: " << next[titles].toStdString();
    }
  }
}

// The history's annexes ("RATIOS"), an element of their own, start a page of their own: no figure
// of the history above their heading.
TEST(ClientPages, AnnexesStartAPageOfTheirOwn) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  int starting = 0;
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    // A history page's body: its top, its foot, the foot of its first period headings (the dates),
    // and the top of the annexes' heading when they start on it.
    struct TSpan {
      double Top = 1e9, Foot = 0, Titles = 1e9, Annexes = -1;
    };
    std::map<size_t, TSpan> history;
    for (size_t i = 0; i < pages.size(); ++i) {
      const test::TPdfPage& page = pages[i];
      if (!page.Text.contains(QStringLiteral("HISTORIQUE"))) continue;
      TSpan span;
      for (const auto& w : page.Words) {
        if (w.Y1 < page.Height * 0.08 || w.Y2 > page.Height * 0.92) continue; // header and footer
        span.Top = std::min(span.Top, w.Y1);
        span.Foot = std::max(span.Foot, w.Y2);
        if (IsDate(w.Text)) span.Titles = std::min(span.Titles, w.Y2);
        if (w.Text == QLatin1String("RATIOS") && span.Annexes < 0) span.Annexes = w.Y1;
      }
      if (span.Titles >= 1e9) continue;
      history[i] = span;
    }
    for (const auto& [i, span] : history) {
      if (span.Annexes < 0) continue;
      SCOPED_TRACE(i + 1);
      ++starting;
      const test::TPdfPage& page = pages[i];
      const bool shared = std::any_of(page.Words.begin(), page.Words.end(),
                                      [&](const auto& w) { return w.Y1 > span.Titles && w.Y2 < span.Annexes && IsFigure(w.Text); });
      EXPECT_FALSE(shared) << "history figures above the annexes";
    }
  }
  EXPECT_GT(starting, 0) << "the annexes print in one dossier at least";
}

// Each page prints its area at its book's print scale, smaller only to fit it whole: in each
// chapter (the pages after a cover; the first, the identity) the pages whose table fits print their
// text at one size, the largest of the chapter, and a page with smaller text is filled across or
// down by its table. A page prints its text at one size.
TEST(ClientPages, EachPagePrintsAtItsBookScaleOrFillsIt) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  ASSERT_EQ(printed.size(), 5u);
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    // Each chapter's pages after its cover with their body.
    std::vector<std::vector<std::pair<size_t, test::TPageBody>>> chapters;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i].Text.contains(QStringLiteral("Imprimé le"))) {
        chapters.emplace_back();
        continue;
      }
      SCOPED_TRACE(i + 1);
      ASSERT_FALSE(chapters.empty()) << "a page before the dossier's cover";
      const test::TPageBody body = test::MeasureBody(pages[i]);
      if (body.Words == 0) continue;
      if (pages[i].Text.contains(QStringLiteral("HISTORIQUE")))
        EXPECT_NEAR(body.SmallestFigure, body.LargestFigure, 0.01) << "figures of two sizes on a history page";
      else
        EXPECT_NEAR(body.SmallestHeight, body.CommonHeight, 0.01) << "a word smaller than the page's text";
      chapters.back().emplace_back(i, body);
    }
    ASSERT_GE(chapters.size(), 4u);
    ASSERT_FALSE(chapters.front().empty()) << "no identity";
    for (size_t c = 0; c < chapters.size(); ++c) {
      double size = 0;
      for (const auto& [page, body] : chapters[c]) size = std::max(size, body.CommonHeight);
      for (const auto& [page, body] : chapters[c])
        EXPECT_TRUE(test::AtScaleOrFilled(body, size)) << "page " << page + 1 << " of chapter " << c << ": text of " << body.CommonHeight << " against "
                                                        << size << ", " << body.WidthShare << " x " << body.HeightShare;
    }
  }
}
