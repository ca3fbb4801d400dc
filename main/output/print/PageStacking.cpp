#include "main/output/print/PageStacking.h"

#include <algorithm>

namespace zelvane::print {

double PageScale(QSizeF block, QSizeF printable) {
  double scale = 4;
  if (block.width() > 0) scale = std::min(scale, printable.width() / block.width());
  if (block.height() > 0) scale = std::min(scale, printable.height() / block.height());
  return std::max(scale, 0.01);
}

double TPageStacker::Place(double height, int rows, double room, bool landscape, bool any) {
  const bool joins = FUsed >= 0 && landscape == FLandscape && room == FRoom && (any || rows < kShortPageRows || FRows < kShortPageRows) &&
                     FUsed + kStackGapTwips + height <= room;
  if (joins) {
    const double top = FUsed + kStackGapTwips;
    FUsed = top + height;
    FRows += rows;
    return top;
  }
  FUsed = height;
  FRows = rows;
  FRoom = room;
  FLandscape = landscape;
  return -1;
}

} // namespace zelvane::print
