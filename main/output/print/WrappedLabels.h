#pragma once
// Row labels that do not fit the room their cell has on paper wrap within their column; their row
// grows to the lines they need. A column too narrow to wrap grows to its texts. The columns'
// headings the model wraps get the height of their lines too. Formats, heights and widths come
// back when the object goes.
#include <functional>
#include <vector>

namespace zelvane::sheet {
class TBook;
struct TArea;
struct TCellFormat;
}

namespace zelvane::print {

class TPageFitter;

// A column narrower than this (twips) is too narrow for a word or two: its texts keep one line.
constexpr int kNarrowestWrappedColumn = 1440;
// The lines a heading (a row without figures) takes at most: its font shrinks for more.
constexpr int kHeadingLines = 2;

class TWrappedLabels {
public:
  explicit TWrappedLabels(sheet::TBook& book) : FBook(book) {}
  ~TWrappedLabels();
  TWrappedLabels(const TWrappedLabels&) = delete;
  TWrappedLabels& operator=(const TWrappedLabels&) = delete;

  // The texts of Column on the visible rows Row1..Row2 of the current sheet, each with the room of
  // its cell and the empty cells after it up to LastColumn.
  void Wrap(int row1, int row2, int column, int lastColumn);
  // Whether a label stops before the columns of figures (the columns with a number on one of the
  // rows) even where its own row leaves them empty (the default), and whether one wrapped so.
  void SetStopAtFigures(bool stop) { FStopAtFigures = stop; }
  bool WrappedBeforeFigures() const { return FWrappedBeforeFigures; }
  // A heading (a row without a figure) wraps within its cell whatever the rule for the other labels;
  // whether one wrapped where the empty cells after it had room for its line.
  bool WrappedHeadings() const { return FWrappedHeadings; }
  // The labels of Column on the visible rows Row1..Row2 that the window wrapped for its own width
  // back on one line, their rows as tall as their fonts ask, so that Wrap lays them out for the
  // paper; they wrap again, their rows as they were, when the object goes.
  void Unwrap(int row1, int row2, int column);
  // Every print area of the current sheet, by its label column (within the title columns when the
  // areas repeat them).
  void WrapPrintAreas();
  // The columns of the print areas and of the title columns printed beside them that are too
  // narrow to wrap (codes) as wide as their texts the next cell would cut.
  void FitNarrowColumns();
  // The title rows' texts the model wraps over the print areas' columns: each row as tall as the
  // lines of its texts in the print font, each column at least as wide as its widest word.
  void FitHeadings();
  // The width (twips) the texts of Column on the visible rows Row1..Row2 need on one line, with
  // their cell's margins; the texts the model wraps itself are left out.
  int OneLineWidth(int row1, int row2, int column) const;
  // A column of the current sheet given a width for the print.
  void SetColumnWidth(int column, int twips);
  // The wrapped rows' heights set again (a recalculation of the program around the run may have
  // given the rows their model heights back).
  void Reapply();

private:
  // Each print area of the current sheet with the title columns printed beside it (0, -1: none).
  void EachPrintArea(const std::function<void(const sheet::TArea& area, int titleCol1, int titleCol2, const TPageFitter& fitter)>& fn);
  struct TRow {
    int Row, Height, Wrapped;
  };
  struct TSize {
    int Row, Col, Twips;
  };
  // The cell's font at a smaller size (twips) for the print, its own size kept to come back.
  void Shrink(int row, int column, sheet::TCellFormat& format, int sizeTwips);
  sheet::TBook& FBook;
  int FSheet = 0;
  bool FStopAtFigures = true, FWrappedBeforeFigures = false, FWrappedHeadings = false;
  std::vector<TRow> FHeights;             // rows made taller, with their height before
  std::vector<std::pair<int, int>> FCells; // cells given the wrap
  std::vector<std::pair<int, int>> FUnwrapped; // cells the window had wrapped, put on one line
  std::vector<std::pair<int, int>> FWidths; // columns made wider, with their width before
  std::vector<TSize> FSizes;                 // cells given a smaller font, with their size before
  struct TAlign {
    int Row, Col, VAlign;
  };
  std::vector<TAlign> FAligned; // cells set at the top of their row, with their alignment before
};

} // namespace zelvane::print
