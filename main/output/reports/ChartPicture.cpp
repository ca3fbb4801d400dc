/*
 * Draws a chart into a bitmap with the paper note rule swapped in, turns the bitmap a quarter turn
 * by copying its 24-bit pixels one by one, and writes it as a JPEG through an atomic file write.
 */
#include "main/output/reports/ChartPicture.h"

#include "main/output/graphs/GraphLabels.h"
#include "platform/chart/Chart.h"
#include "platform/text/AtomicFile.h"

#include <QFile>
#include <cstring>

namespace zelvane::reports {

QImage RotateChartBitmap(const QImage& loaded) {
  const QImage source = loaded.format() == QImage::Format_RGB888 ? loaded : loaded.convertToFormat(QImage::Format_RGB888);
  const int width = source.width(), height = source.height();
  QImage turned(height, width, QImage::Format_RGB888);
  for (int r = 0; r < height; ++r) {
    const uchar* from = source.constScanLine(r);
    // Source pixel (column i, row r) goes to row width-1-i, column r: in a 400-wide source, column
    // 399 of row 0 lands at the top-left corner.
    for (int i = 0; i < width; ++i) std::memcpy(turned.scanLine(width - 1 - i) + 3 * r, from + 3 * i, 3);
  }
  turned.setDotsPerMeterX(source.dotsPerMeterY());
  turned.setDotsPerMeterY(source.dotsPerMeterX());
  return turned;
}

bool SaveChartPicture(chart::TChart& chart, const QSize& size, const QString& fileName) {
  const chart::TChart::TPaperNote rule = chart.PaperNote();
  chart.SetPaperNote(graphs::PaperText);
  const QImage drawn = chart.RenderImage(size);
  chart.SetPaperNote(rule);
  const QImage turned = RotateChartBitmap(drawn);
  return text::WriteFileAtomic(fileName, [&](QFile& out, QString*) { return turned.save(&out, "JPG", 100); });
}

} // namespace zelvane::reports
