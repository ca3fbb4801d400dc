#pragma once
// The table of the valuation sheets, one record per row 2 to 23 of the valuation book's sheet
// "service", whose columns B and C name the first and last cells of each sheet's area. Built once
// when the valuation window is made; read by whatever works sheet by sheet on the valuation.
#include <array>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

struct TEvaluationSheet {
  int Sheet = 0;     // index of the sheet in the valuation book; 0 when the name is not found
  int TopRow = 0;    // the area's top-left cell
  int LeftCol = 0;   // its column less one
  int BottomRow = 0; // the area's bottom-right cell
  int RightCol = 0;
  bool operator==(const TEvaluationSheet&) const = default;
};

inline constexpr int kEvaluationSheetCount = 22;
using TEvaluationSheetTable = std::array<TEvaluationSheet, kEvaluationSheetCount>;

// The process-wide table; all zero until it is built.
TEvaluationSheetTable& EvaluationSheetTable();
// Fills the table from the sheet "service" of the valuation book: a reference whose sheet name
// (before "!", every "'" removed) names no sheet of the book exactly leaves its record zero. Ends
// with the sheet of the first record active. `busy` is raised for the time of the work (the
// definitions window then ignores the sheet changes) and lowered also when an error ends it.
void BuildEvaluationSheetTable(sheet::TBook& book, bool* busy = nullptr);
// The record of a sheet of the valuation book, null when the table has none.
const TEvaluationSheet* FindEvaluationSheet(int sheet);

} // namespace zelvane::app
