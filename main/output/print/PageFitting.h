#pragma once
// The pages of one printed area on its paper: the area drawn as large as the printable width or
// height allows, its body text never under the smallest printed size. An area too wide for that is
// cut into groups of columns of even widths, each page repeating the label columns; one too tall
// into groups of rows under the title rows.
#include "platform/sheet/view/PagePrinter.h"

#include <QFont>
#include <QHash>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace zelvane::print {

// The smallest size of body text on paper, in points.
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
  // The visible rows of the block's range with a figure in its visible columns or its title
  // columns (a heading alone fills no row of a table), counted up to `enough`.
  int FilledRows(const sheet::view::TPrintBlock& block, int enough) const;
  // The block without its trailing columns that show nothing.
  sheet::TArea Trimmed(const sheet::TArea& area) const;
  // The leading columns of the area down to its first column with text: the row labels.
  int LabelColumn(const sheet::TArea& area) const;
  // The width (twips) the labels of the area's rows with figures need in that column; 0 when none.
  int LabelWidth(const sheet::TArea& area, int column) const;
  // The width (twips) the widest text of the column's visible cells in the area needs; 0 when none.
  int TextWidth(const sheet::TArea& area, int column) const;
  // The same over the texts the next visible cell of their row stops (a value or a formula there):
  // the texts cut at the column's edge when it is narrower.
  int StoppedTextWidth(const sheet::TArea& area, int column) const;
  // The pages of the block on a printable size in twips, with text at least `points` high; each
  // page's own fit to that size is its scale.
  std::vector<sheet::view::TPrintPage> Pages(const sheet::view::TPrintBlock& block, QSizeF printable,
                                             double points = kSmallestPrintedPoints) const;
  // The scale of each page of one element on a printable size in twips: one scale for them all, the
  // smallest of their fits, but never beyond a page's own fit nor under `points` for its text.
  std::vector<double> ElementScales(const std::vector<sheet::view::TPrintBlock>& pages, QSizeF printable,
                                    double points = kSmallestPrintedPoints) const;

private:
  // The widest text of the column on the area's visible rows that pass the filter, with room for
  // the cell's inner margins; 0 when none.
  int WidestText(const sheet::TArea& area, int column, const std::function<bool(int row)>& counted) const;
  // The next visible cell after the column in the area's row holds a value or a formula.
  bool Stopped(const sheet::TArea& area, int row, int column) const;
  // The row shows one text alone in the block's columns and its title columns, no figure: the
  // heading of a block of rows.
  bool Heading(const sheet::view::TPrintBlock& block, int row) const;
  // The first of the area's last rows that show a label alone (the notes under a table, which a
  // row with a figure or another text ends); 0 when none.
  int NotesRow(const sheet::TArea& area) const;
  // The row is hidden, blank or a heading (one text alone): no group of rows ends on it.
  bool EndsBlock(const sheet::TArea& area, int row) const;
  // First..Last cut into as few runs as fit Room twips, then evened out so that no run is much
  // narrower than the others.
  std::vector<std::pair<int, int>> Groups(bool rows, int first, int last, double room) const;

  const sheet::TBook& FBook;
  int FSheet;
  sheet::view::TPagePrinter FPrinter;
  sheet::view::TRangeRenderer FRenderer;
};

} // namespace zelvane::print
