#include "platform/sheet/view/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace zelvane::sheet::view {

int CellPadPixels(double pxPerTwip) { return std::max(1, int(std::lround(30 * pxPerTwip))); }

int TAxis::Size(int index) const {
  if (FRows) return FLayout->RowHidden(index) ? 0 : FLayout->RowHeight(index);
  return FLayout->ColHidden(index) ? 0 : FLayout->ColWidth(index);
}

long long TAxis::Start(int index) const {
  if (index <= 1) return 0;
  const auto& map = FRows ? FLayout->Rows() : FLayout->Cols();
  const int deflt = FRows ? FLayout->DefaultRowHeight() : FLayout->DefaultColWidth();
  long long total = (long long)(index - 1) * deflt;
  for (auto it = map.begin(); it != map.end() && it->first < index; ++it)
    total += (it->second.Hidden ? 0 : (it->second.Size < 0 ? deflt : it->second.Size)) - deflt;
  return total;
}

std::vector<TLine> TAxis::Lay(int first, int last, int pos, int limit, double pxPerTwip) const {
  std::vector<TLine> lines;
  if (first > last || pos >= limit) return lines;
  long long twips = Start(first);
  long long run = 0; // twips laid so far
  for (int i = first; i <= last; ++i) {
    int size = Size(i);
    if (size == 0) continue;
    int p0 = pos + int(std::lround(double(run) * pxPerTwip));
    if (p0 >= limit) break;
    run += size;
    int p1 = pos + int(std::lround(double(run) * pxPerTwip));
    lines.push_back(TLine{i, p0, p1 - p0, twips, size});
    twips += size;
  }
  return lines;
}

const TLine* FindLine(const std::vector<TLine>& lines, int index) {
  auto it = std::lower_bound(lines.begin(), lines.end(), index, [](const TLine& l, int i) { return l.Index < i; });
  return it != lines.end() && it->Index == index ? &*it : nullptr;
}

int TViewGeometry::FirstScrollRow() const { return std::max(MinRow, FixedRows > 0 ? FixedRow + FixedRows : MinRow); }
int TViewGeometry::FirstScrollCol() const { return std::max(MinCol, FixedCols > 0 ? FixedCol + FixedCols : MinCol); }

void TViewGeometry::Update() {
  FFrozenRows.clear();
  FFrozenCols.clear();
  FRows.clear();
  FCols.clear();
  if (!Layout) return;
  const double f = PixelsPerTwip();
  TAxis rows(*Layout, true), cols(*Layout, false);
  const int h = Viewport.height(), w = Viewport.width();
  if (FixedRows > 0)
    FFrozenRows = rows.Lay(FixedRow, std::min(MaxRow, FixedRow + FixedRows - 1), HeadingHeight, h, f);
  if (FixedCols > 0)
    FFrozenCols = cols.Lay(FixedCol, std::min(MaxCol, FixedCol + FixedCols - 1), HeadingWidth, w, f);
  FCellsTop = FFrozenRows.empty() ? HeadingHeight : FFrozenRows.back().Pos + FFrozenRows.back().Size;
  FCellsLeft = FFrozenCols.empty() ? HeadingWidth : FFrozenCols.back().Pos + FFrozenCols.back().Size;
  TopRow = std::clamp(TopRow, FirstScrollRow(), std::max(FirstScrollRow(), MaxRow));
  LeftCol = std::clamp(LeftCol, FirstScrollCol(), std::max(FirstScrollCol(), MaxCol));
  FRows = rows.Lay(TopRow, MaxRow, FCellsTop, h, f);
  FCols = cols.Lay(LeftCol, MaxCol, FCellsLeft, w, f);
}

static int LastWhole(const std::vector<TLine>& lines, int limit, int fallback) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->Pos + it->Size <= limit) return it->Index;
  return lines.empty() ? fallback : lines.front().Index;
}

int TViewGeometry::BottomRow() const { return LastWhole(FRows, Viewport.height(), TopRow); }
int TViewGeometry::RightCol() const { return LastWhole(FCols, Viewport.width(), LeftCol); }

static int Locate(const std::vector<TLine>& a, const std::vector<TLine>& b, int pos) {
  for (const auto* lines : {&a, &b})
    for (const TLine& l : *lines)
      if (pos >= l.Pos && pos < l.Pos + l.Size) return l.Index;
  return -1;
}

THit TViewGeometry::HitTest(QPoint point) const {
  THit hit;
  if (point.x() < 0 || point.y() < 0 || point.x() >= Viewport.width() || point.y() >= Viewport.height()) return hit;
  hit.Row = point.y() < HeadingHeight ? 0 : Locate(FFrozenRows, FRows, point.y());
  hit.Col = point.x() < HeadingWidth ? 0 : Locate(FFrozenCols, FCols, point.x());
  if (hit.Row < 0 || hit.Col < 0) hit = THit{};
  return hit;
}

const TLine* TViewGeometry::FindRow(int row) const {
  const TLine* l = FindLine(FFrozenRows, row);
  return l ? l : FindLine(FRows, row);
}

const TLine* TViewGeometry::FindCol(int col) const {
  const TLine* l = FindLine(FFrozenCols, col);
  return l ? l : FindLine(FCols, col);
}

// The pixel span of First..Last over the lines in view.
static bool Span(const std::vector<TLine>& frozen, const std::vector<TLine>& lines, int first, int last, int& p0, int& p1) {
  bool any = false;
  for (const auto* set : {&frozen, &lines})
    for (const TLine& l : *set)
      if (l.Index >= first && l.Index <= last) {
        if (!any) p0 = l.Pos;
        p0 = std::min(p0, l.Pos);
        p1 = any ? std::max(p1, l.Pos + l.Size) : l.Pos + l.Size;
        any = true;
      }
  return any;
}

QRect TViewGeometry::RangeRect(int row1, int col1, int row2, int col2) const {
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
  if (!Span(FFrozenRows, FRows, row1, row2, y0, y1) || !Span(FFrozenCols, FCols, col1, col2, x0, x1)) return QRect();
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

long long TViewGeometry::HeightTwips(int row1, int row2) const {
  return Layout ? TAxis(*Layout, true).Span(std::min(row1, row2), std::max(row1, row2)) : 0;
}
long long TViewGeometry::WidthTwips(int col1, int col2) const {
  return Layout ? TAxis(*Layout, false).Span(std::min(col1, col2), std::max(col1, col2)) : 0;
}
int TViewGeometry::HeightPixels(int row1, int row2) const { return int(std::lround(double(HeightTwips(row1, row2)) * PixelsPerTwip())); }
int TViewGeometry::WidthPixels(int col1, int col2) const { return int(std::lround(double(WidthTwips(col1, col2)) * PixelsPerTwip())); }
int TViewGeometry::LeastWidthPixels(int col) const {
  // lround(a + b) - lround(a) is never below floor(b); the epsilon keeps an exact product whole.
  return int(std::floor(double(WidthTwips(col, col)) * PixelsPerTwip() + 1e-9));
}
int TViewGeometry::LeastTextPixels(int col) const {
  return std::max(0, LeastWidthPixels(col) - 2 * CellPadPixels(PixelsPerTwip()) - 1);
}

static int FirstFor(const TAxis& axis, int index, int first, int room, double f) {
  int top = index;
  long long run = axis.Size(index);
  while (top > first) {
    int s = axis.Size(top - 1);
    if (double(run + s) * f > room) break;
    run += s;
    --top;
  }
  return top;
}

int TViewGeometry::TopRowFor(int row) const {
  if (!Layout) return row;
  return FirstFor(TAxis(*Layout, true), row, FirstScrollRow(), Viewport.height() - FCellsTop, PixelsPerTwip());
}

int TViewGeometry::LeftColFor(int col) const {
  if (!Layout) return col;
  return FirstFor(TAxis(*Layout, false), col, FirstScrollCol(), Viewport.width() - FCellsLeft, PixelsPerTwip());
}

} // namespace zelvane::sheet::view
