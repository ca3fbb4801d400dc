#pragma once
// The frozen title block of the history, forecast, annual and treasury windows takes no more room than its filled
// rows: its empty rows are hidden on screen. An output lays its pages out as the tool does, which
// opens no window: the rows come back for the output and go again after it.
namespace zelvane::sheet {
class TBook;
}
namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::app {

class TMDIChildForm;

// Hides the title rows of the view (below its first) that show nothing and take no entry, and shows
// again those whose formula gives something since, for a window of a history, forecast, annual or
// treasury kind in user mode; in developer mode shows those it hid.
void FitTitleBlock(TMDIChildForm& window, sheet::view::TBookView& view, sheet::TBook& book, bool developer);

// Whether a row shows nothing in the columns 1..LastCol a view shows: no cell open to typing, no
// entry (with Shown, no text shown: a formula that gives nothing counts as empty). The book's
// current sheet is Sheet.
bool RowShowsNothing(sheet::TBook& book, int sheet, int row, int lastCol, bool shown = false);

// The frozen rows and the first scrolling row of a view that shows only the filled rows of a title
// block and of the rows after it: the block starts at its first filled row and ends at its last
// one (with KeepBlock the block stays as given), and the scrolling part starts at the first filled
// row below it (a row with a sheet object is filled). With KeepEnd the block ends where it was given
// and only its leading rows without an entry go above it. The book is left as it is.
struct TTitleRows {
  int FixedRow = 1, FixedRows = 0, MinRow = 1;
};
TTitleRows FilledTitleRows(sheet::TBook& book, int sheet, int fixedRow, int fixedRows, int maxRow, int maxCol, bool keepEnd = false);

// The title blocks of the open windows fitted again, after a change of the rows' masking showed
// rows they hid.
void RefitTitleBlocks();

// The title rows the open windows hide, shown while the object lives and hidden again after it.
class TTitleRowsShown {
public:
  TTitleRowsShown();
  ~TTitleRowsShown();
  TTitleRowsShown(const TTitleRowsShown&) = delete;
  TTitleRowsShown& operator=(const TTitleRowsShown&) = delete;
};

} // namespace zelvane::app
