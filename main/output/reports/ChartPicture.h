#pragma once
// The chart pictures of the expert note: a chart drawn into a bitmap, turned a quarter turn
// counter-clockwise and saved as a JPEG file of quality 100.
#include <QImage>
#include <QSize>
#include <QString>

namespace zelvane::chart {
class TChart;
}

namespace zelvane::reports {

// The loaded bitmap turned a quarter turn counter-clockwise, 24 bits per pixel: its top edge
// becomes the left edge, its right end at the top (a 400 x 300 picture becomes 300 x 400).
QImage RotateChartBitmap(const QImage& loaded);
// Draws the chart at Size, turns it and writes it through a temporary file; false when the file
// cannot be written.
bool SaveChartPicture(chart::TChart& chart, const QSize& size, const QString& fileName);

} // namespace zelvane::reports
