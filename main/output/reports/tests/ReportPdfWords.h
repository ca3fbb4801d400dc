#pragma once
// A report's PDF read back with pdftotext -bbox: its words with their boxes, joined into phrases,
// and the figures of its headed tables measured against their columns' headings.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace zelvane::reports::test {

// The words of a PDF with their boxes, page by page, and each page's height.
struct TBoxWord {
  QString Text;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct TBoxPage {
  double Height = 842;
  std::vector<TBoxWord> Words;
};
inline std::vector<TBoxPage> PdfBoxes(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  p.waitForFinished(60000);
  const QString xml = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<TBoxPage> pages;
  static const QRegularExpression item(QStringLiteral(
      "<page width=\"[^\"]*\" height=\"([^\"]*)\"|<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\" yMax=\"([^\"]*)\">([^<]*)</word>"));
  for (auto it = item.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) pages.push_back({m.captured(1).toDouble(), {}});
    else if (!pages.empty()) {
      QString text = m.captured(6);
      text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
      pages.back().Words.push_back({text, m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toDouble()});
    }
  }
  return pages;
}

// A page's words on one line each, the words closer than `gap` points joined: "1 250", "Var. N-1".
inline std::vector<TBoxWord> Phrases(std::vector<TBoxWord> words, double gap) {
  std::sort(words.begin(), words.end(), [](const TBoxWord& a, const TBoxWord& b) { return a.X1 < b.X1; });
  std::vector<std::vector<TBoxWord>> lines;
  for (const TBoxWord& w : words) {
    auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return std::abs(l.front().Y1 - w.Y1) < 1.5; });
    if (line == lines.end()) lines.push_back({w});
    else line->push_back(w);
  }
  std::vector<TBoxWord> out;
  for (const auto& line : lines)
    for (const TBoxWord& w : line) {
      if (!out.empty() && std::abs(out.back().Y1 - w.Y1) < 1.5 && w.X1 - out.back().X2 < gap && w.X1 >= out.back().X1) {
        out.back().Text += u' ' + w.Text;
        out.back().X2 = w.X2;
        out.back().Y2 = std::max(out.back().Y2, w.Y2);
      } else out.push_back(w);
    }
  return out;
}

// The pages of a report's tables with a heading row ("Exercice" or "Scénario ou année" and their
// columns): each figure right of the labels whose right edge is off every heading's by more than
// 3 points, as "page: figure (off by)"; the number of figures measured and of headed pages.
struct TAlignment {
  QStringList Off;
  int Figures = 0, Headed = 0;
  std::vector<int> HeadedPages;
  std::map<QString, int> Filled; // by column heading: the figures other than zero under it
};
// The heights of the lines low on the page that stand at the same place on most pages: the footer
// (a table's last row lands wherever its page ends).
inline std::vector<double> FooterLines(const std::vector<TBoxPage>& pages) {
  std::map<long, int> seen;
  for (const TBoxPage& page : pages) {
    std::vector<long> here;
    for (const TBoxWord& w : page.Words)
      if (w.Y1 > page.Height * 0.85) here.push_back(std::lround(w.Y1));
    std::sort(here.begin(), here.end());
    here.erase(std::unique(here.begin(), here.end()), here.end());
    for (long y : here) ++seen[y];
  }
  std::vector<double> lines;
  for (const auto& [y, count] : seen)
    if (pages.size() >= 3 && count * 2 > int(pages.size())) lines.push_back(double(y));
  return lines;
}

inline TAlignment FiguresUnderHeadings(const std::vector<TBoxPage>& pages) {
  static const QRegularExpression figure(QStringLiteral("^[-+]?\\d{1,3}( \\d{3})*(,\\d+)?( ?%| pt)?$"));
  TAlignment a;
  const std::vector<double> footer = FooterLines(pages);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // The page's header and footer left aside: the footer's lines where they repeat from page to
    // page, else the page's lowest band.
    const double foot = footer.empty() ? pages[p].Height * 0.92 : *std::min_element(footer.begin(), footer.end()) - 1;
    std::vector<TBoxWord> body;
    for (const TBoxWord& w : pages[p].Words)
      if (w.Y1 > pages[p].Height * 0.055 && w.Y1 < foot && w.Y2 < pages[p].Height - 14) body.push_back(w);
    const std::vector<TBoxWord> labels = Phrases(body, 8), phrases = Phrases(body, 2.5);
    // The history's heading ("Exercice" over its years) or the forecast's ("Scénario ..."), not a
    // valuation row that starts alike ("Exercice de prévision").
    const auto head = std::find_if(labels.begin(), labels.end(), [](const TBoxWord& w) {
      return w.Text == QStringLiteral("Exercice") || w.Text.startsWith(QStringLiteral("Scénario"));
    });
    if (head == labels.end()) continue;
    std::vector<TBoxWord> columns;
    for (const TBoxWord& w : phrases)
      if (std::abs(w.Y1 - head->Y1) < 3 && w.X1 > head->X2) columns.push_back(w);
    if (columns.empty()) continue;
    for (const TBoxWord& c : columns) a.Filled[c.Text] += 0;
    ++a.Headed;
    a.HeadedPages.push_back(int(p) + 1);
    const double left = std::min_element(columns.begin(), columns.end(), [](const auto& x, const auto& y) { return x.X1 < y.X1; })->X1;
    for (const TBoxWord& w : phrases) {
      if (w.Y1 <= head->Y2 || w.X2 < left || !figure.match(w.Text).hasMatch()) continue;
      ++a.Figures;
      double off = 1e9;
      const TBoxWord* column = nullptr;
      for (const TBoxWord& c : columns)
        if (std::abs(c.X2 - w.X2) < std::abs(off)) {
          off = w.X2 - c.X2;
          column = &c;
        }
      if (w.Text.contains(QRegularExpression(QStringLiteral("[1-9]")))) ++a.Filled[column->Text];
      if (std::abs(off) > 3) a.Off << QStringLiteral("%1: %2 (%3)").arg(p + 1).arg(w.Text).arg(off, 0, 'f', 1);
    }
  }
  return a;
}

} // namespace zelvane::reports::test
