/*
 * Prints dossier charts on a paged device, either one chart per page or all of them as a mosaic on
 * one page, with the print dialog's header and footer texts drawn around them. PrintGraphPages
 * takes the job's entries that have a chart, calls each one's Show callback and renders it inside
 * a TChartPrintState, which restores its title, legend, footnote, paper note and print information
 * afterwards. Rectangles come from SinglePageRect (fixed margins scaled from 600 dpi) or
 * MosaicRects (a grid of at most three columns). Header and footer parts go through
 * ExpandGraphPart, which turns date parts into the long date and drops page-number parts.
 */
#include "main/output/reports/GraphPrint.h"

#include "main/output/graphs/GraphLabels.h"
#include "platform/chart/Chart.h"
#include "platform/text/DateText.h"
#include "platform/text/FormatSettings.h"
#include "shared/LanguageLibrary.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>

namespace zelvane::reports {

namespace {

// The single-page distances were set for a printer of 600 dots per inch: 236 dots is 1 cm.
int Dots(int dots600, int dpi) { return int(std::lround(dots600 * double(dpi) / 600.0)); }

// The day's long date in the interface's language.
QString LongDate(const QDate& d) {
  // Language 3 uses the German settings' long date format. Every other language uses a fixed
  // day-name pattern with the default settings.
  if (shared::LanguageIndex() == 3) {
    const text::TFormatSettings german = text::GermanFormatSettings();
    return text::FormatDateTime(german.LongDateFormat, QDateTime(d, QTime(0, 0)), german);
  }
  return text::FormatDateTime(QStringLiteral("dddd dd mmmm yyyy"), QDateTime(d, QTime(0, 0)));
}

// Keeps a chart's texts and print settings for the time of a print.
class TChartPrintState {
public:
  explicit TChartPrintState(chart::TChart& c)
      : FChart(c), FTitle(c.Title().Visible), FLegend(c.Legend().Visible), FNote(c.Footnote().Visible), FPaperNote(c.PaperNote()),
        FInfo(c.PrintInformation()) {
    // The paper note is replaced for the print; the destructor restores it along with visibility
    // and print information.
    c.SetPaperNote(graphs::PaperText);
  }
  ~TChartPrintState() {
    FChart.Title().Visible = FTitle;
    FChart.Legend().Visible = FLegend;
    FChart.Footnote().Visible = FNote;
    FChart.SetPaperNote(FPaperNote);
    FChart.PrintInformation() = FInfo;
  }
  // Copying is deleted because a copy would restore the same chart a second time.
  TChartPrintState(const TChartPrintState&) = delete;
  TChartPrintState& operator=(const TChartPrintState&) = delete;

private:
  chart::TChart& FChart;
  bool FTitle, FLegend, FNote;
  chart::TChart::TPaperNote FPaperNote;
  chart::TPrintInformation FInfo;
};

void ShowTexts(chart::TChart& c, bool on) {
  c.Title().Visible = on;
  c.Legend().Visible = on;
  c.Footnote().Visible = on;
}

// The three parts from `first` into the rectangle: left, centred, right; at its top or bottom.
using TParts = std::array<print::TPartText, print::ptCount>;
void DrawParts(QPainter& p, const QRect& rect, const TParts& parts, const QDate& today, print::TPart first, bool top) {
  const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  for (int i = 0; i < 3; ++i) {
    // first + i takes three consecutive parts, so a header's or footer's left, centre and right
    // parts must follow each other in TPart order.
    const print::TPartText& part = parts[size_t(first + i)];
    const QString textValue = ExpandGraphPart(part, today);
    // An empty part, a page-number part included, draws nothing.
    if (textValue.isEmpty()) continue;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(print::PartStyle::Size(part.Style));
    font.setBold(part.Style & print::PartStyle::Bold);
    font.setItalic(part.Style & print::PartStyle::Italic);
    font.setUnderline(part.Style & print::PartStyle::Underline);
    font.setStrikeOut(part.Style & print::PartStyle::Strikeout);
    p.setFont(font);
    p.setPen(Qt::black);
    // Every part is drawn in the whole rectangle, told apart only by its alignment, on a single
    // line.
    p.drawText(rect, int(aligns[i] | (top ? Qt::AlignTop : Qt::AlignBottom)) | Qt::TextSingleLine, textValue);
  }
}

} // namespace

// For example, 25.4 mm at 300 dpi is 300 pixels.
int MillimetresToPixels(double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }

std::vector<QRect> MosaicRects(int count, const QRect& clip, int dpiX, int dpiY) {
  std::vector<QRect> rects;
  if (count <= 0) return rects;
  const int cols = std::min(count, 3);
  // The rows are count/3 rounded up, so 4 charts give 3 columns and 2 rows.
  const int rows = (count - 1) / 3 + 1;
  // 10 mm is held back from the width and 20 mm from the height, while the left and top start 10
  // mm in.
  const int cellWidth = (clip.width() - MillimetresToPixels(10, dpiX)) / cols;
  const int cellHeight = (clip.height() - MillimetresToPixels(20, dpiY)) / rows;
  for (int k = 0; k < count; ++k) {
    const int left = clip.left() + MillimetresToPixels(10, dpiX) + (k % cols) * cellWidth;
    const int top = clip.top() + MillimetresToPixels(10, dpiY) + (k / cols) * cellHeight;
    // Each chart stops 3 mm short of its slot on the right and bottom, leaving a gap between
    // neighbours.
    const int right = left + cellWidth - MillimetresToPixels(3, dpiX);
    const int bottom = top + cellHeight - MillimetresToPixels(3, dpiX);
    rects.emplace_back(QPoint(left, top), QPoint(right, bottom));
  }
  return rects;
}

QRect SinglePageRect(const QRect& page, int dpiX, int dpiY) {
  // At 300 dpi, each margin is Dots(236, 300) = 118 dots.
  return QRect(QPoint(page.left() + Dots(236, dpiX), page.top() + Dots(236, dpiY)),
               QPoint(page.right() - Dots(236, dpiX), page.bottom() - Dots(236, dpiY)));
}

QString ExpandGraphPart(const print::TPartText& part, const QDate& today) {
  using namespace print::PartStyle;
  // Each text as the dossier holds it, at most 255 characters; the print dialog's date and page
  // number parts stand for its "&D" and "NUMEROTATION DES PAGES".
  const QString text = part.Text.left(255);
  // A date takes precedence: a part that holds both "&D" and the page-number text prints the date.
  if (text.contains(QLatin1String("&D")) || (part.Style & Date)) return LongDate(today);
  if (text.contains(QLatin1String("NUMEROTATION DES PAGES")) || (part.Style & PageNumber)) return QString();
  return text;
}

int PrintGraphPages(QPagedPaintDevice& device, const TGraphPrintJob& job, const std::function<void(const QString&)>& title) {
  std::vector<const TGraphPrintEntry*> entries;
  for (const TGraphPrintEntry& e : job.Entries)
    if (e.Chart) entries.push_back(&e);
  // Without any chart, nothing is begun on the device and 0 pages are reported.
  if (entries.empty()) return 0;
  QPainter p;
  // A device that refuses the painter also gives 0.
  if (!p.begin(&device)) return 0;
  const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
  const QRect page(0, 0, device.width(), device.height());
  const TParts& parts = job.Parts;
  int pages = 0;
  if (!job.Mosaic) {
    for (const TGraphPrintEntry* e : entries) {
      // newPage is called only between charts, so the first chart uses the page the painter began
      // on.
      if (pages > 0) device.newPage();
      ++pages;
      if (title) title(job.ApplicationTitle + QStringLiteral(" - ") + e->Text);
      if (e->Show) e->Show();
      // keep restores the chart at the end of each iteration, after Render.
      TChartPrintState keep(*e->Chart);
      e->Chart->PrintInformation().ScaleType = 1;
      ShowTexts(*e->Chart, true);
      e->Chart->Render(p, SinglePageRect(page, dpiX, dpiY));
      // The header band starts 120 dots (at 600 dpi) from the top, within the chart's side
      // margins. The footer band is the page's last 140 dots.
      QRect textRect(QPoint(Dots(236, dpiX), std::max(Dots(120, dpiY), page.top())), QPoint(page.right() - Dots(236, dpiX), page.bottom()));
      DrawParts(p, textRect, parts, job.Today, print::ptHeaderLeft, true);
      textRect.setTop(page.bottom() - Dots(140, dpiY));
      DrawParts(p, textRect, parts, job.Today, print::ptFooterLeft, false);
    }
  } else {
    const std::vector<QRect> rects = MosaicRects(int(entries.size()), page, dpiX, dpiY);
    // The mosaic is always a single page.
    pages = 1;
    for (size_t k = 0; k < entries.size(); ++k) {
      const TGraphPrintEntry* e = entries[k];
      if (title) title(job.ApplicationTitle + QStringLiteral(" - ") + e->Text);
      if (e->Show) e->Show();
      TChartPrintState keep(*e->Chart);
      e->Chart->PrintInformation().ScaleType = 0;
      // Thumbnails hide each chart's title, legend and footnote; otherwise the charts keep their
      // own visibility.
      if (job.Thumbnails) ShowTexts(*e->Chart, false);
      e->Chart->Render(p, rects[k]);
    }
    // Header and footer are drawn once for the whole page, with a left edge of at least 10 mm.
    QRect textRect = page;
    textRect.setLeft(std::max(textRect.left(), MillimetresToPixels(10, dpiY)));
    DrawParts(p, textRect, parts, job.Today, print::ptHeaderLeft, true);
    textRect.setTop(page.bottom() - MillimetresToPixels(10, dpiY));
    DrawParts(p, textRect, parts, job.Today, print::ptFooterLeft, false);
  }
  p.end();
  // The number of pages drawn on.
  return pages;
}

} // namespace zelvane::reports
