/*
 * Runs the command-line print tool and poppler's pdfinfo, pdftotext and pdftoppm as child
 * processes, and turns their output into page sizes, layout text and word boxes. ReadPdf builds
 * the TPdfPage list that the measures below consume. BodyLines and MeasureBody clip words to the
 * printable area that Printable derives from the page's size and orientation. BodyLines groups
 * words into lines by their vertical middles, and TableRows and CutLabels work on those lines.
 * UndrawnWords instead checks rendered pixels under each word's box.
 */
#include "PrintTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace zelvane::print::test {

// The variable is set for the whole process, so child programs started later, such as the print
// tool, read the same folder.
TConfigFolder::TConfigFolder() { qputenv("ZELVANE_CONFIG_DIR", FDir.path().toUtf8()); }

void TConfigFolder::WriteIni(const QByteArray& content) const {
  QFile file(FDir.filePath(QStringLiteral("zelvane7.ini")));
  // A file that cannot be opened is skipped without any report to the caller.
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

void OffscreenChild(QProcess& process) {
  // Starting from the current environment keeps every other variable, including the configuration
  // folder, and overrides only the platform plugin.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
}

QString PrintWithTool(const QString& dossier, const QString& file, const QStringList& more) {
  QProcess p;
  OffscreenChild(p);
  p.setProgram(kProgramDir + "/zvdossier");
  p.setArguments(QStringList{"pdf", dossier, file, "--covers"} + more);
  p.start();
  // Waits up to two minutes; a run that does not finish returns a non-empty text, so callers
  // expecting an empty string see a failure.
  if (!p.waitForFinished(120000)) return QStringLiteral("no end");
  return p.exitCode() ? QString::fromUtf8(p.readAllStandardError()) : QString();
}

namespace {
QString Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  // The exit code is not looked at: a failing tool still gives whatever it printed, and a timeout
  // gives an empty string.
  if (!p.waitForFinished(120000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString PdfTitle(const QString& file) {
  // Multiline mode lets ^ and $ match at each line of pdfinfo's output; with no Title line the
  // capture is empty.
  static const QRegularExpression title(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption);
  return title.match(Run(QStringLiteral("pdfinfo"), {file})).captured(1).trimmed();
}

int PdfPages(const QString& file) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {file}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfPageSize(const QString& file) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(Run("pdfinfo", {file}));
  // Each side is rounded to whole points, e.g. "595.276 x 841.89 pts" gives "595x842"; only the
  // first "Page size" line is matched.
  return m.hasMatch() ? QString::number(qRound(m.captured(1).toDouble())) + "x" + QString::number(qRound(m.captured(2).toDouble())) : QString();
}

QStringList PdfPageTexts(const QString& file) {
  QString text = Run("pdftotext", {"-layout", file, "-"});
  QStringList pages = text.split(QChar('\f'));
  // pdftotext ends each page with a form feed, so the split leaves a blank piece after the last
  // page; dropping it keeps one entry per page.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

std::vector<TPdfPage> ReadPdf(const QString& file) {
  std::vector<TPdfPage> pages;
  // The -f and -l range makes pdfinfo print one size line per page instead of only the first one.
  const QString info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), file});
  static const QRegularExpression size(QStringLiteral("Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts"));
  for (auto it = size.globalMatch(info); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    pages.push_back(TPdfPage{m.captured(2).toDouble(), m.captured(3).toDouble(), {}, {}});
  }
  const QStringList texts = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}).split(QChar('\f'));
  // Texts are matched to pages by position; form-feed pieces beyond the page count are ignored.
  for (size_t i = 0; i < pages.size() && i < size_t(texts.size()); ++i) pages[i].Text = texts[int(i)];
  const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  // The piece before the first "<page " is the HTML header, so the loop starts at 1 and fills page
  // i - 1.
  const QStringList htmlPages = html.split(QStringLiteral("<page "));
  for (int i = 1; i < htmlPages.size() && size_t(i - 1) < pages.size(); ++i)
    for (auto it = word.globalMatch(htmlPages[i]); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      pages[size_t(i - 1)].Words.push_back(
          {m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
  return pages;
}

namespace {
// The printable part of a page: the print run's default margins on the drawing area centred on the
// A4 sheet (a 2380 x 3410 proportion: 1.35 mm of the sheet's short side is left over).
struct TPrintable {
  double Left, Right, Top, Bottom;
};
TPrintable Printable(const TPdfPage& page) {
  constexpr double kMm = 72 / 25.4;
  const double inset = 1.35 * kMm;
  const bool landscape = page.Width > page.Height;
  // Margins are symmetric. For A4 portrait (595.28 x 841.89 pt), kMm is about 2.835, so left =
  // 3.83 + 28.35 = 32.17, right = 563.11, top = 56.69 and bottom = 785.20; in landscape the 1.35
  // mm inset moves from the sides to the top and bottom.
  const double left = (landscape ? 0 : inset) + 10 * kMm, top = (landscape ? inset : 0) + 20 * kMm;
  return {left, page.Width - left, top, page.Height - top};
}
} // namespace

// A word that is a figure: digits with their separators, a sign, a percent.
const QRegularExpression& Figure() {
  // Spaces and no-break spaces may sit inside, so a grouped number such as "1 234,5" counts as a
  // single figure.
  static const QRegularExpression figure(QStringLiteral("^[-+]?[\\d\\s\\x{00a0}.,]+%?$"));
  return figure;
}

// The words of the page's body in lines (words whose middles lie within 40 % of a word's height),
// top to bottom, each line left to right.
std::vector<std::vector<TPdfPage::TWord>> BodyLines(const TPdfPage& page) {
  const TPrintable p = Printable(page);
  using TWord = TPdfPage::TWord;
  std::vector<TWord> words;
  for (const TWord& w : page.Words)
    if (w.Y1 <= p.Bottom && w.Y2 >= p.Top) words.push_back(w);
  std::sort(words.begin(), words.end(), [](const TWord& a, const TWord& b) { return a.Y1 + a.Y2 < b.Y1 + b.Y2; });
  std::vector<std::vector<TWord>> lines;
  double middle = -1e9;
  for (const TWord& w : words) {
    const double m = (w.Y1 + w.Y2) / 2;
    // The reference is the middle of the line's first word and is not moved as words join. For a
    // word 10 pt high and a line middle of 100, a middle of 103.9 joins the line, while 104 opens
    // a new line.
    if (lines.empty() || std::abs(m - middle) >= (w.Y2 - w.Y1) * 0.4) {
      lines.emplace_back();
      middle = m;
    }
    lines.back().push_back(w);
  }
  for (std::vector<TWord>& line : lines)
    std::sort(line.begin(), line.end(), [](const TWord& a, const TWord& b) { return a.X1 < b.X1; });
  return lines;
}

std::vector<int> TableRows(const std::vector<TPdfPage>& pages, const QString& mark) {
  std::vector<bool> in(pages.size(), false);
  for (size_t i = 0; i < pages.size(); ++i) in[i] = pages[i].Text.contains(mark);
  return TableRows(pages, in);
}

std::vector<int> TableRows(const std::vector<TPdfPage>& pages, const std::vector<bool>& in) {
  struct TLine {
    int Y;
    QString Text;
  };
  std::vector<std::vector<TLine>> marked(pages.size());
  for (size_t i = 0; i < pages.size() && i < in.size(); ++i) {
    if (!in[i]) continue;
    for (const auto& line : BodyLines(pages[i])) {
      QStringList text;
      for (const auto& w : line) text << w.Text;
      // Each line's Y is its leftmost word's top, rounded to whole points; BodyLines never yields
      // an empty line, so front() is valid.
      marked[i].push_back({int(std::lround(line.front().Y1)), text.join(QLatin1Char(' '))});
    }
  }
  std::vector<int> rows(pages.size(), -1);
  for (size_t i = 0; i < pages.size() && i < in.size(); ++i) {
    if (!in[i]) continue;
    // The titles: the longest run of first lines another page of the set begins with.
    size_t titles = 0;
    for (size_t j = 0; j < pages.size() && j < in.size(); ++j) {
      if (j == i || !in[j]) continue;
      size_t k = 0;
      while (k < marked[i].size() && k < marked[j].size() && std::abs(marked[i][k].Y - marked[j][k].Y) <= 1 && marked[i][k].Text == marked[j][k].Text) ++k;
      titles = std::max(titles, k);
    }
    // With a single marked page nothing is compared, titles stays 0 and every body line counts as
    // a row.
    rows[i] = int(marked[i].size() - titles);
  }
  return rows;
}

QStringList CutLabels(const TPdfPage& page) {
  using TWord = TPdfPage::TWord;
  std::vector<std::vector<TWord>> lines = BodyLines(page);
  const QRegularExpression& figure = Figure();
  struct TLabel {
    QString Text;
    double Right, Height;
    const TWord* Next;
    int Table = 0;
  };
  std::vector<TLabel> labels;
  for (const std::vector<TWord>& line : lines) {
    // A line that begins with a figure has no label and is skipped.
    if (figure.match(line.front().Text).hasMatch()) continue;
    size_t n = 1;
    while (n < line.size()) {
      const double gap = line[n].X1 - line[n - 1].X2;
      // The label grows while the next word starts no more than 0.5 pt left of the previous end
      // and its gap stays within 0.8 of its height: for 10 pt words, a gap of up to 8 pt continues
      // the label. A wider gap or an overlap ends the label, and that word becomes Next.
      if (gap < -0.5 || gap > (line[n].Y2 - line[n].Y1) * 0.8) break;
      ++n;
    }
    QStringList text;
    for (size_t i = 0; i < n; ++i) text << line[i].Text;
    // Next points into lines, which stays unchanged until the function returns.
    const TWord* next = n < line.size() ? &line[n] : nullptr;
    const double height = line[0].Y2 - line[0].Y1;
    // A run of labels of one height is one table: blocks stacked on a page, each at its scale, begin
    // with a title of their own.
    int table = 0;
    // The tolerance uses this label's height: after a 10 pt label, an 8.5 pt label differs by 1.5
    // > 0.85 and opens a new table.
    if (!labels.empty()) table = labels.back().Table + (std::abs(labels.back().Height - height) > height * 0.1 ? 1 : 0);
    labels.push_back({text.join(QLatin1Char(' ')), line[n - 1].X2, height, next, table});
  }
  auto firstFigure = [&](const TLabel& label) {
    // Only called for a label whose own Next is a figure, so at least that word lowers x from the
    // sentinel.
    double x = 1e9;
    for (const TLabel& l : labels)
      if (l.Table == label.Table && l.Next && figure.match(l.Next->Text).hasMatch()) x = std::min(x, l.Next->X1);
    return x;
  };
  QStringList cut;
  for (const TLabel& l : labels)
    if ((l.Next && l.Right > l.Next->X1 + 0.5) || (l.Next && figure.match(l.Next->Text).hasMatch() && l.Right > firstFigure(l) + 0.5))
      cut << l.Text;
  return cut;
}

std::vector<QStringList> UndrawnWords(const QString& file, const std::vector<TPdfPage>& pages) {
  std::vector<QStringList> undrawn(pages.size());
  // The folder and its rendered images are removed when the function returns.
  QTemporaryDir dir;
  constexpr int kDpi = 144;
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), file, dir.filePath(QStringLiteral("p"))});
  // One grayscale image per page, with the prefix p; sorting by name gives the page order that
  // pages[i] is matched against.
  const QStringList images = QDir(dir.path()).entryList({QStringLiteral("p-*.pgm")}, QDir::Files, QDir::Name);
  for (size_t i = 0; i < pages.size() && i < size_t(images.size()); ++i) {
    const QImage image = QImage(dir.filePath(images[int(i)])).convertToFormat(QImage::Format_Grayscale8);
    // The factor of 2 converts points to pixels at 144 dpi.
    const double f = kDpi / 72.0;
    for (const TPdfPage::TWord& w : pages[i].Words) {
      if (w.Text.size() < 3) continue;
      // The last quarter of the word, without the band of its line's borders above and below.
      const double h = w.Y2 - w.Y1;
      // For a word spanning x 100..140 and y 50..60, the rectangle runs from (260, 104) to (280,
      // 116) in pixels, then is clipped to the image.
      const QRect quarter = QRect(QPoint(int((w.X1 + (w.X2 - w.X1) * 0.75) * f), int((w.Y1 + h * 0.2) * f)),
                                  QPoint(int(w.X2 * f), int((w.Y2 - h * 0.2) * f)))
                                .intersected(image.rect());
      if (quarter.isEmpty()) continue;
      std::map<int, int> counts;
      for (int y = quarter.top(); y <= quarter.bottom(); ++y)
        for (int x = quarter.left(); x <= quarter.right(); ++x) ++counts[image.constScanLine(y)[x]];
      // The background is the most frequent grey level in the rectangle.
      const int background = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first;
      // The end counts as drawn when any pixel differs from the background by more than 60 grey
      // levels.
      const bool drawn = std::any_of(counts.begin(), counts.end(), [&](auto c) { return std::abs(c.first - background) > 60; });
      if (!drawn) undrawn[i] << w.Text;
    }
  }
  return undrawn;
}

bool AtScaleOrFilled(const TPageBody& body, double size) {
  // Within 2 % counts as at scale: for size 10, any common height from 9.8 to 10.2 passes.
  if (std::abs(body.CommonHeight - size) <= size * 0.02) return true;
  // Smaller text is accepted only when the body spans at least 85 % of the printable width or
  // height.
  return body.CommonHeight < size && std::max(body.WidthShare, body.HeightShare) >= 0.85;
}

TPageBody MeasureBody(const TPdfPage& page) {
  const TPrintable p = Printable(page);
  const double left = p.Left, right = p.Right, top = p.Top, bottom = p.Bottom;
  TPageBody body;
  double x1 = 1e9, x2 = -1e9, y1 = 1e9, y2 = -1e9;
  std::map<long, int> heights; // hundredths of a point
  for (const TPdfPage::TWord& w : page.Words) {
    const double height = w.Y2 - w.Y1;
    if (w.Y1 > bottom) {
      // A footer word is one whose top lies below the printable bottom; zero means no footer word
      // has been seen yet.
      body.FooterHeight = body.FooterHeight > 0 ? std::min(body.FooterHeight, height) : height;
      continue;
    }
    if (w.Y2 < top) continue; // header
    ++body.Words;
    body.SmallestHeight = body.Words == 1 ? height : std::min(body.SmallestHeight, height);
    // Heights are keyed in hundredths of a point, so 9.996 and 10.004 both fall under 1000.
    ++heights[std::lround(height * 100)];
    x1 = std::min(x1, w.X1);
    x2 = std::max(x2, w.X2);
    y1 = std::min(y1, w.Y1);
    y2 = std::max(y2, w.Y2);
  }
  int most = 0;
  // The map iterates from the smallest height up, and the strict > keeps the smaller height on a
  // tie.
  for (const auto& [height, words] : heights)
    if (words > most) {
      most = words;
      body.CommonHeight = height / 100.0;
    }
  // On an empty body the shares stay 0, so the 1e9 sentinels never reach them.
  if (body.Words > 0) {
    body.WidthShare = (x2 - x1) / (right - left);
    body.HeightShare = (y2 - y1) / (bottom - top);
  }
  for (const std::vector<TPdfPage::TWord>& line : BodyLines(page)) {
    int figures = 0;
    double height = 0; // of the line's last figure (a box code before the figures has its label's size)
    for (const TPdfPage::TWord& w : line)
      if (Figure().match(w.Text).hasMatch()) {
        ++figures;
        height = w.Y2 - w.Y1;
      }
    if (figures < 2) continue;
    // As with FooterHeight, 0 stands for no table row measured yet.
    body.SmallestFigure = body.SmallestFigure > 0 ? std::min(body.SmallestFigure, height) : height;
    body.LargestFigure = std::max(body.LargestFigure, height);
  }
  return body;
}

} // namespace zelvane::print::test
