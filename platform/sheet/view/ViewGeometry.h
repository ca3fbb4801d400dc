#pragma once
// Where rows and columns of a sheet land in pixels: the lines of a pane, the frozen and scrolling
// parts of a view, hit tests and range rectangles. Runs without a display.
#include "platform/sheet/core/SheetLayout.h"

#include <QPoint>
#include <QRect>
#include <vector>

namespace zelvane::sheet::view {

// One visible row or column: its index, pixel position and size, and its place in twips from the
// sheet's corner over the visible rows or columns.
struct TLine {
  int Index = 0;
  int Pos = 0;
  int Size = 0;
  long long Twips = 0;
  int SizeTwips = 0;
};

// Pixels per twip at a resolution (dots per inch) and a zoom (percent).
inline double PixelsPerTwip(double dpi, double scale) { return dpi / 1440.0 * scale / 100.0; }

// The margin (pixels) a cell's text keeps on each side; the grid line takes one more on the right.
int CellPadPixels(double pxPerTwip);

// Sizes in twips of visible rows or columns (0 when hidden), and where they start.
class TAxis {
public:
  TAxis(const TSheetLayout& layout, bool rows) : FLayout(&layout), FRows(rows) {}
  int Size(int index) const;
  // Twips from the first row or column to the start of Index, hidden ones not counted.
  long long Start(int index) const;
  // Total of First..Last.
  long long Span(int first, int last) const { return last < first ? 0 : Start(last + 1) - Start(first); }
  // Lines from First (at pixel Pos) while the position stays below Limit and the index is at most
  // Last. Positions are the rounded running total, so the lines tile without drift.
  std::vector<TLine> Lay(int first, int last, int pos, int limit, double pxPerTwip) const;

private:
  const TSheetLayout* FLayout;
  bool FRows;
};

// Where a point of a view falls.
struct THit {
  int Row = -1; // 0 on the column heading, -1 outside the cells
  int Col = -1; // 0 on the row heading
};

// The layout of one view: headings, the frozen rows and columns, then the scrolling part from
// TopRow and LeftCol, within the scroll limits.
class TViewGeometry {
public:
  const TSheetLayout* Layout = nullptr;
  double Dpi = 96;
  double Scale = 100;
  int HeadingWidth = 0;  // pixels, 0 when the row heading is hidden
  int HeadingHeight = 0; // pixels, 0 when the column heading is hidden
  int FixedRow = 1, FixedRows = 0, FixedCol = 1, FixedCols = 0;
  int TopRow = 1, LeftCol = 1;
  int MinRow = 1, MaxRow = 1, MinCol = 1, MaxCol = 1;
  QSize Viewport;

  // Lays the lines out; call after changing any field.
  void Update();
  double PixelsPerTwip() const { return view::PixelsPerTwip(Dpi, Scale); }

  // Frozen lines first, then the scrolling ones (headings excluded).
  const std::vector<TLine>& FrozenRows() const { return FFrozenRows; }
  const std::vector<TLine>& Rows() const { return FRows; }
  const std::vector<TLine>& FrozenCols() const { return FFrozenCols; }
  const std::vector<TLine>& Cols() const { return FCols; }
  // Where the scrolling part begins.
  int CellsTop() const { return FCellsTop; }
  int CellsLeft() const { return FCellsLeft; }
  // The first row and column that may scroll, and the last rows and columns that may be at the top.
  int FirstScrollRow() const;
  int FirstScrollCol() const;
  // The last row and column wholly in view, or the last partly in view when none is whole.
  int BottomRow() const;
  int RightCol() const;

  THit HitTest(QPoint point) const;
  // The pixels of a range over what is in view (empty when none of it is).
  QRect RangeRect(int row1, int col1, int row2, int col2) const;
  // Heights and widths of ranges over visible rows and columns.
  long long HeightTwips(int row1, int row2) const;
  long long WidthTwips(int col1, int col2) const;
  int HeightPixels(int row1, int row2) const;
  int WidthPixels(int col1, int col2) const;
  // The fewest pixels a column takes wherever it lies: its edges are rounded from the twips laid
  // before it, so it may draw a pixel narrower than WidthPixels says.
  int LeastWidthPixels(int col) const;
  // The fewest pixels a text of the column is drawn in: LeastWidthPixels less the margins.
  int LeastTextPixels(int col) const;
  // The top row that puts Row at the bottom of the view, and the same for columns.
  int TopRowFor(int row) const;
  int LeftColFor(int col) const;

private:
  const TLine* FindRow(int row) const;
  const TLine* FindCol(int col) const;
  std::vector<TLine> FFrozenRows, FRows, FFrozenCols, FCols;
  int FCellsTop = 0, FCellsLeft = 0;
};

// The rows or columns that show a pixel range, between two lines; nullptr when not in Lines.
const TLine* FindLine(const std::vector<TLine>& lines, int index);

} // namespace zelvane::sheet::view
