#pragma once
// The widths a column fit measures on screen: the least width of a year, figure or share column,
// the growth until the view draws every figure whole, and the label column's own width and wraps.
namespace zelvane::sheet {
class TBook;
}
namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::analysis {

// The labels (column 1) grown to their widest shown label, up to half of `available` pixels.
void KeepLabelsWhole(sheet::TBook& book, const sheet::view::TBookView& view, int lastCol, int available);
// The labels too long for the label column wrapped in their rows; the others back on one line.
void WrapLongLabels(sheet::TBook& book);
// Whether column `col` shows no text in any shown row.
bool ShowsNothing(const sheet::TBook& book, int col);
// A year column's least width (twips): its closing date in row `dateRow`, a large figure from row `from`.
int YearWidth(sheet::TBook& book, int col, int dateRow, int from);
// A figure column's least width (twips) for its shown figures below row `from`; 0 when it shows none.
int FigureWidth(sheet::TBook& book, int col, int from);
// A share column's least width (twips) from its first shown share below row `from`; 0 when none.
int ShareWidth(sheet::TBook& book, int col, int from);
// Columns c1..c2 grown until the view draws their contents whole; whether a column grew.
bool GrowToScreen(sheet::TBook& book, const sheet::view::TBookView& view, int c1, int c2, int sharesFrom);
// The pixels the widest word of a shown label takes in the view, with its cell's margins.
int WidestLabelWord(const sheet::TBook& book, const sheet::view::TBookView& view);

} // namespace zelvane::analysis
