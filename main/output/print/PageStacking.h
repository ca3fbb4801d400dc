#pragma once
// Short pages stacked down one sheet of paper: a block goes under the blocks before it when it fits
// the room left at the scale it has alone on a page; the blocks of one sheet are then drawn at the
// smallest of their scales, so the sheet has one size of text.
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace zelvane::print {

// Fewer filled rows than this make a short page.
constexpr int kShortPageRows = 5;
// The space left between two blocks of one page (twips).
constexpr double kStackGapTwips = 360;

// The scale of a block drawn alone on a printable size: as large as the page allows, at most four
// times (the run's fit to one page).
double PageScale(QSizeF block, QSizeF printable);

// The blocks of one sheet, drawn top to bottom each at its own scale: where each goes at the
// smallest of the scales, the first at its top, each next one the same gap under the one before,
// each keeping its centre across. A block that fits at its own scale fits at a smaller one.
std::vector<QRectF> AtOneScale(const std::vector<QRectF>& drawn, const std::vector<double>& scales);
// The same with each block at a scale of its own (`targets`, never above its drawn scale).
std::vector<QRectF> AtScales(const std::vector<QRectF>& drawn, const std::vector<double>& scales, const std::vector<double>& targets);

class TPageStacker {
public:
  // The next block starts a page (a cover, another element).
  void Break() { FUsed = -1; }
  // Where a block of `height` twips (at its page scale) holding `rows` filled rows goes on a
  // printable height `room` of that orientation: its top below the printable top when it goes
  // under the page's blocks, -1 when it starts a page. A block joins when one of the two is short,
  // or always with `any` (an element of small blocks).
  double Place(double height, int rows, double room, bool landscape, bool any);

private:
  double FUsed = -1, FRoom = 0;
  int FRows = 0;
  bool FLandscape = false;
};

} // namespace zelvane::print
