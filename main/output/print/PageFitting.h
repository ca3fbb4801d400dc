#pragma once
// The measures of one printed area on its paper: each area is one page, drawn as large as the
// printable width and height allow.
#include "platform/sheet/view/PagePrinter.h"

#include <QFont>
#include <QHash>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace zelvane::print {

// The smallest size (points) the row labels are laid out for where a page is too narrow for its text.
constexpr double kSmallestPrintedPoints = 8;

// A measure of a text in a font, kept per thread and per call site (a print run measures the same
// labels again and again); a font's measures are forgotten past 20,000.
template <typename T, typename Measure>
T KeptMeasure(const QFont& font, const QString& key, Measure measure) {
  thread_local QHash<QFont, QHash<QString, T>> kept;
  QHash<QString, T>& values = kept[font];
  if (const auto it = values.constFind(key); it != values.cend()) return *it;
  if (values.size() >= 20000) values.clear();
  const T value = measure();
  values.insert(key, value);
  return value;
}

// The width of a text on one line in the font, in the font's pixels.
double TextAdvance(const QFont& font, const QString& text);

// The block a page of the area draws: the title rows and columns, but those the area shows itself.
sheet::view::TPrintBlock PageBlock(const sheet::TArea& area, int titleRow1, int titleRow2, int titleCol1, int titleCol2);

class TPageFitter {
public:
  TPageFitter(const sheet::TBook& book, int sheet);

  // The smallest font, in points, of the filled visible cells the block shows; 0 when none.
  double SmallestFont(const sheet::view::TPrintBlock& block) const;
  QSizeF BlockTwips(const sheet::view::TPrintBlock& block) const { return FRenderer.BlockTwips(block); }
  // The block without its trailing columns that show nothing.
  sheet::TArea Trimmed(const sheet::TArea& area) const;
  // The leading columns of the area down to its first column with text: the row labels.
  int LabelColumn(const sheet::TArea& area) const;
  // The width (twips) the widest text of the column's visible cells in the area needs; 0 when none.
  int TextWidth(const sheet::TArea& area, int column) const;
  // The same over the texts the next visible cell of their row stops (a value or a formula there):
  // the texts cut at the column's edge when it is narrower.
  int StoppedTextWidth(const sheet::TArea& area, int column) const;
private:
  // The widest text of the column on the area's visible rows that pass the filter, with room for
  // the cell's inner margins; 0 when none.
  int WidestText(const sheet::TArea& area, int column, const std::function<bool(int row)>& counted) const;
  // The next visible cell after the column in the area's row holds a value or a formula.
  bool Stopped(const sheet::TArea& area, int row, int column) const;

  const sheet::TBook& FBook;
  int FSheet;
  sheet::view::TRangeRenderer FRenderer;
};

} // namespace zelvane::print
