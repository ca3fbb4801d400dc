#include "main/output/print/LabelRoom.h"

#include "main/output/print/PageFitting.h"
#include "main/output/print/WrappedLabels.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/RangeRenderer.h"

#include <algorithm>

namespace zelvane::print {

namespace {
// A few pixels of the paper left beside the table (twips).
constexpr int kLabelSlack = 30;
// Labels narrower than this (twips) would take a line for each word or two.
constexpr int kReadableLabel = 2 * kNarrowestWrappedColumn;
} // namespace

bool MakeLabelRoom(sheet::TBook& book, TWrappedLabels& wrapped, const sheet::TArea& area, int titleRow1, int titleRow2, QSizeF paper) {
  const TPageFitter fitter(book, book.Sheet());
  const sheet::view::TPrintBlock block{area, titleRow1, titleRow2};
  const double points = fitter.SmallestFont(block);
  if (points <= 0) return true;
  // The sheet's twips the paper takes across at the smallest size.
  const double across = paper.width() * points / kSmallestPrintedPoints;
  const int label = book.ColWidthTwips(area.Col1);
  const double figures = fitter.BlockTwips(block).width() - label;
  if (figures + label <= across) return true;
  int widest = 0;
  for (int c = area.Col1 + 1; c <= area.Col2; ++c)
    if (!book.ColHidden(c)) widest = std::max(widest, book.ColWidthTwips(c));
  // The labels' room beside the widest of that many groups of columns.
  auto room = [&](int groups) { return int(across - figures / groups - (groups > 1 ? widest : 0)) - kLabelSlack; };
  auto keep = [&](int groups, int width) {
    if (width < label) wrapped.SetColumnWidth(area.Col1, width);
    return groups == 1;
  };
  const int oneLine = wrapped.OneLineWidth(area.Row1, area.Row2, area.Col1);
  for (int groups = 1; groups <= 2; ++groups)
    if (room(groups) >= oneLine) return keep(groups, room(groups));
  for (int groups = 1; groups <= 4; ++groups)
    if (room(groups) >= kReadableLabel) return keep(groups, room(groups));
  return false;
}

} // namespace zelvane::print
