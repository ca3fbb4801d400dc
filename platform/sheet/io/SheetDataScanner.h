#pragma once
// A fast reader of the rows and cells of a worksheet part. The cells are by far the largest part
// of a workbook; they are scanned straight from the bytes into a flat list (no document tree), on
// the thread that unpacked the part.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::sheet {

// The number a text starts with, as the files write it (a decimal point) whatever the process's
// locale; 0 when it starts with none.
double LeadingNumber(std::string_view text);

struct TRawRow {
  int Row = 0;          // 0 when the row has no number
  double Height = -1;   // points; -1 when not given
  bool CustomHeight = false;
  bool Hidden = false;
  int Outline = 0;
};

// A piece of TSheetData::Text.
struct TTextSpan {
  std::uint32_t Offset = 0;
  std::uint32_t Length = 0;
};

enum class TRawType : std::uint8_t { Number, Shared, Str, Inline, Boolean, Error, Date };

// Kept small: a large sheet has hundreds of thousands of them.
struct TRawCell {
  std::uint32_t RowIndex = 0; // index into TSheetData::Rows
  std::uint32_t Xf = 0;
  int Row = 0, Col = 0;       // of "r" when it names a cell of the sheet, else 0
  TTextSpan Value;            // <v>, or the text of <is>
  TTextSpan Formula;
  int SharedIndex = -1;
  TRawType Type = TRawType::Number;
  bool BadRef = false;        // "r" names no cell of the sheet (the first such is TSheetData::BadRef)
  bool HasValue = false;
  bool HasFormula = false;
  bool HasInline = false;
  bool SharedFormula = false;
};

struct TSheetData {
  std::vector<TRawRow> Rows;
  std::vector<TRawCell> Cells;
  std::string Text; // the texts of the cells, one after the other
  TTextSpan BadRef; // the first "r" that names no cell of the sheet, to tell what is wrong with it
  std::string_view View(const TTextSpan& s) const { return std::string_view(Text).substr(s.Offset, s.Length); }
};

// Where the scan failed: byte offset in the part and what was wrong.
class EScanError : public std::runtime_error {
public:
  EScanError(std::size_t offset, const std::string& what) : std::runtime_error(what), Offset(offset) {}
  std::size_t Offset;
};

// More cells than the budget of ScanSheetData allows.
class ECellLimit : public std::runtime_error {
public:
  ECellLimit() : std::runtime_error("too many cells") {}
};

// Finds the sheetData element of a worksheet part. Outer: the whole element; Inner: its content
// (empty for <sheetData/>). False when the part has none.
bool FindSheetData(const char* data, std::size_t size, std::size_t& outerBegin, std::size_t& outerEnd,
                   std::size_t& innerBegin, std::size_t& innerEnd);

// Room in Data for the cells of a part (or of its sheetData element) of that many bytes.
void ReserveSheetData(TSheetData& data, std::size_t bytes);

// Scans the content of a sheetData element. Throws EScanError (offsets from Base). CellBudget,
// when given, is shared by sheets scanned side by side: their cells are taken from it, and
// ECellLimit is thrown once it runs out.
void ScanSheetData(const char* base, std::size_t begin, std::size_t end, TSheetData& out,
                   std::atomic<std::int64_t>* cellBudget = nullptr);

// The window ScanSheetPart starts with.
constexpr std::size_t kScanWindow = 128u << 10;

// The next bytes of a part, up to Room (above 0) into Out; 0 at its end.
using TPartPieces = std::function<std::size_t(char* out, std::size_t room)>;

// FindSheetData and ScanSheetData over a part read a piece at a time through Window (kept for the
// next part; grown when an item does not fit): the cells into Out, the rest of the part (before and
// after the element, all of it without one) into Outer. False, Out and Outer emptied and the
// cells given back to the budget, where the part does not read that way (no end of the element
// where FindSheetData finds it, or a scan error): read whole, it tells why. PartSize: the part's.
bool ScanSheetPart(const TPartPieces& read, std::size_t partSize, std::string& window, TSheetData& out, std::string& outer,
                   std::atomic<std::int64_t>* cellBudget = nullptr);

// Reads a shared-strings part: the text of each item one after the other in Text, the place of each
// in Items. An item's text is its own <t>, or else the <t> of its runs; phonetic runs are left out.
// Throws EScanError.
void ScanSharedStrings(const char* data, std::size_t size, std::string& text, std::vector<TTextSpan>& items);

} // namespace zelvane::sheet
