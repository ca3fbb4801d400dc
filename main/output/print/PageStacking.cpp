/*
 * Places short pages under one another on a sheet of paper. PageScale gives a block's scale alone
 * on a page, and TPageStacker::Place decides from the heights at those scales whether a block
 * joins the current sheet. AtOneScale and AtScales then shrink the blocks of one sheet around
 * their centres while keeping their vertical gaps.
 */
#include "main/output/print/PageStacking.h"

#include <algorithm>

namespace zelvane::print {

double PageScale(QSizeF block, QSizeF printable) {
  double scale = 4;
  // A zero or negative dimension puts no limit on the scale. For example, a 2000 × 1000 block on
  // 10000 × 14000 gets min(4, 5, 14) = 4.
  if (block.width() > 0) scale = std::min(scale, printable.width() / block.width());
  if (block.height() > 0) scale = std::min(scale, printable.height() / block.height());
  return std::max(scale, 0.01);
}

std::vector<QRectF> AtOneScale(const std::vector<QRectF>& drawn, const std::vector<double>& scales) {
  if (drawn.empty() || scales.size() != drawn.size()) return drawn;
  return AtScales(drawn, scales, std::vector<double>(scales.size(), *std::min_element(scales.begin(), scales.end())));
}

std::vector<QRectF> AtScales(const std::vector<QRectF>& drawn, const std::vector<double>& scales, const std::vector<double>& targets) {
  std::vector<QRectF> placed;
  if (drawn.empty() || scales.size() != drawn.size() || targets.size() != drawn.size()) return drawn;
  double y = drawn.front().top();
  for (size_t i = 0; i < drawn.size(); ++i) {
    const QRectF& d = drawn[i];
    // A block drawn at 2 with a target of 1.5 shrinks to 0.75 of its size. A target above its own
    // scale leaves it unchanged.
    const double ratio = scales[i] > 0 && targets[i] > 0 ? std::min(1.0, targets[i] / scales[i]) : 1;
    // The gap the blocks had in the drawing is kept between the shrunk blocks.
    if (i > 0) y += d.top() - drawn[i - 1].bottom();
    placed.emplace_back(d.center().x() - d.width() * ratio / 2, y, d.width() * ratio, d.height() * ratio);
    y = placed.back().bottom();
  }
  return placed;
}

double TPageStacker::Place(double height, int rows, double room, bool landscape, bool any) {
  // A block joins only a page of the same orientation and printable height, and only when it fits
  // below a 360-twip gap.
  const bool joins = FUsed >= 0 && landscape == FLandscape && room == FRoom && (any || rows < kShortPageRows || FRows < kShortPageRows) &&
                     FUsed + kStackGapTwips + height <= room;
  if (joins) {
    const double top = FUsed + kStackGapTwips;
    FUsed = top + height;
    FRows += rows;
    return top;
  }
  // Starting a page resets the used height, the row count and the page's orientation and room to
  // this block.
  FUsed = height;
  FRows = rows;
  FRoom = room;
  FLandscape = landscape;
  return -1;
}

} // namespace zelvane::print
