#pragma once
// Printing the graphs of the graph windows: one graph per landscape page or all of them on one
// page (three to a row, optionally as thumbnails without texts), under the header and footer parts
// of the dossier's print settings.
#include "main/output/print/PrintOptions.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace zelvane::chart {
class TChart;
}

namespace zelvane::reports {

// One entry of the list: its text, its chart, and what makes the chart ready to print (a
// break-even graph sets its choice there); Show may be empty.
struct TGraphPrintEntry {
  QString Text;
  chart::TChart* Chart = nullptr;
  std::function<void()> Show;
  bool Checked = false; // checked when the list opens
};

struct TGraphPrintJob {
  std::vector<TGraphPrintEntry> Entries; // the checked ones, in list order
  bool Mosaic = false;                   // "Mosaïque": all on one page
  bool Thumbnails = false;               // "Vignette": no title, legend or note in the mosaic
  std::array<print::TPartText, print::ptCount> Parts;
  QString ApplicationTitle;
  QDate Today = QDate::currentDate();
};

// A length in millimetres in device pixels at a resolution.
int MillimetresToPixels(double mm, int dpi);
// The mosaic's chart rectangles in a page's clip rectangle, in entry order.
std::vector<QRect> MosaicRects(int count, const QRect& clip, int dpiX, int dpiY);
// The chart rectangle of a page of its own.
QRect SinglePageRect(const QRect& page, int dpiX, int dpiY);
// A header or footer part as a graph page prints it: a text holding "&D" (or a date part) the
// day's date alone written out, a text holding "NUMEROTATION DES PAGES" (or a page-number part)
// nothing, any other text as it is (255 characters at most).
QString ExpandGraphPart(const print::TPartText& part, const QDate& today);

// Prints the job on the device (landscape set by the caller), every entry; the pages printed (0
// when there is no entry). Each chart gets back its title, legend and note visibility and its print settings.
// Document names of a page: ApplicationTitle + " - " + the entry's text (reported through Title).
int PrintGraphPages(QPagedPaintDevice& device, const TGraphPrintJob& job, const std::function<void(const QString&)>& title = {});

} // namespace zelvane::reports
