#pragma once
// The views of the valuation window: one per entry of the table the valuation tools fill, each
// ending on the cell given by a column index and a row. The list of records is rebuilt whenever
// the valuation window's views are applied, and the selection change reads it back.
#include "main/shell/document/KindViews.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}
namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::app {

class TMDIChildForm;

struct TValuationViewEntry {
  std::int16_t Sheet = 1;
  std::int16_t FixedRows = 0;
  std::int16_t FixedCols = 0;
  int EndRow = 1;
  int EndCol = 1; // 1 to 26: the columns "a" to "z"
};

// Filled by the valuation tools; empty until they exist.
std::vector<TValuationViewEntry>& ValuationViewTable();
// The record of one entry; its end is the column letter followed by the row ("k45").
TInfoRec ValuationViewRecord(const TValuationViewEntry& entry);
// The records built from the table at the last rebuild, in table order.
const std::vector<TInfoRec>& ValuationViewList();
void RebuildValuationViewList();
// The last record of the sheet, else the first of the list; none while the list is empty.
std::optional<TInfoRec> ValuationViewOf(int sheet);
// The entry of a sheet: its own last one, else the area its shown cells use (a sheet the table
// leaves out, such as the method choice, keeps no other sheet's limits).
TValuationViewEntry ValuationSheetEntry(sheet::TBook& book, int sheet);
// Outside developer mode, the main view of the valuation window stops at the end of its sheet's
// entry and shows only the filled rows of its title block and the rows after it; the window applies
// it on every change of sheet.
void FitValuationSheetLimits(TMDIChildForm& window);
// The view's frozen title block from its first filled row to its last, and its scrolling part from
// the first filled row below it (the empty rows a model leaves under its title are not shown);
// the book's rows are left as they are. An active cell above the content goes to its first row
// (with ToContent also from the title block, as when the sheet is shown).
void FitValuationTitleRows(sheet::view::TBookView& view, sheet::TBook& book, bool toContent = false);
// Outside developer mode, the valuation window's sheet "APNNE" shown with its headings comes back
// to its view.
void FollowValuationSheet(TMDIChildForm& window);

} // namespace zelvane::app
