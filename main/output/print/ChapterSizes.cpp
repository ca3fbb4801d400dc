/*
 * Chooses one printed font size per chapter from measured drawn blocks, then turns those sizes
 * back into per-block scales. ChapterPoints takes each chapter's smallest fitted size. It gives
 * chapters flagged asBody the size that covers the most pages among the other chapters.
 * ChapterScales uses those sizes to cap each block's scale. DrawnPoints snaps a size to whole
 * pixels.
 */
#include "main/output/print/ChapterSizes.h"

#include "main/output/print/PageFitting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zelvane::print {

namespace {
bool Measured(const TDrawnBlock& b, size_t chapters) { return b.Chapter >= 0 && size_t(b.Chapter) < chapters && b.Scale > 0 && b.Points > 0; }
} // namespace

double DrawnPoints(double points, double scale, double dpi) {
  const double pixelsPerTwip = dpi / 1440 * scale;
  if (points <= 0 || pixelsPerTwip <= 0) return points;
  // At dpi 96 and scale 1, 10 pt is 200 twips, or 13.33 pixels; this rounds to 13 and comes back
  // as 9.75 pt.
  return std::max(1.0, double(std::lround(points * 20 * pixelsPerTwip))) / pixelsPerTwip / 20;
}

std::vector<double> ChapterPoints(const std::vector<TDrawnBlock>& blocks, const std::vector<bool>& asBody) {
  const size_t chapters = asBody.size();
  // Each chapter's smallest fit, raised to the smallest printed size.
  std::vector<double> points(chapters, 0);
  for (const TDrawnBlock& b : blocks) {
    if (!Measured(b, chapters)) continue;
    double& p = points[size_t(b.Chapter)];
    p = p > 0 ? std::min(p, b.Scale * b.Points) : b.Scale * b.Points;
  }
  // Chapters with no measured block stay at 0.
  for (double& p : points)
    if (p > 0) p = std::max(p, kSmallestPrintedPoints);
  // The body: the size of the most pages of the chapters that have their own (hundredths of a point).
  std::map<long, std::set<int>> pagesBySize;
  for (const TDrawnBlock& b : blocks)
    if (Measured(b, chapters) && !asBody[size_t(b.Chapter)]) pagesBySize[std::lround(points[size_t(b.Chapter)] * 100)].insert(b.Page);
  double body = 0;
  size_t most = 0;
  // The map runs in ascending size and the comparison is strict, so on a tie the smaller size
  // wins.
  for (const auto& [size, pages] : pagesBySize)
    if (pages.size() > most) {
      most = pages.size();
      body = size / 100.0;
    }
  if (body > 0)
    for (size_t c = 0; c < chapters; ++c)
      if (asBody[c] && points[c] > 0) points[c] = body;
  return points;
}

std::vector<double> ChapterScales(const std::vector<TDrawnBlock>& blocks, const std::vector<bool>& asBody) {
  const std::vector<double> points = ChapterPoints(blocks, asBody);
  std::vector<double> scales;
  for (const TDrawnBlock& b : blocks)
    scales.push_back(Measured(b, asBody.size()) ? std::min(b.Scale, points[size_t(b.Chapter)] / b.Points) : b.Scale);
  return scales;
}

} // namespace zelvane::print
