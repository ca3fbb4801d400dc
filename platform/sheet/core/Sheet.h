#pragma once
// One sheet of a workbook: its cells by row and column (1-based).
//
// Contract:
// - Reading never fails: a cell outside the used area, or outside the sheet, is empty.
// - Writing a constant (SetValue, SetNumber, SetText, SetEntry with a constant) removes the cell's
//   formula; SetFormula replaces the cell's content. Writes outside 1..kMaxRows / 1..kMaxCols throw
//   ESheetError. A formula that does not parse throws EFormulaError and leaves the cell unchanged.
// - Formula text is the canonical form: no leading "=", "," between arguments, "." for decimals.
//   Entry text is the regional form a user types: "=" and the formula with the regional list and
//   decimal separators, or the constant as the user would type it.
// - Writes do not recalculate (unless the book's AutoRecalc is on): they mark what depends on
//   them, and TWorkbook::Recalc / TWorkspace::Recalc* compute it.
// - Writing the constant a cell already holds (no formula, same kind, the same number bit for bit
//   or the same text) changes nothing: no reader waits and the revision stays.
// - Style is an opaque per-cell index kept for the book's style table (0 = default); clearing the
//   contents keeps it.
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Value.h"
#include "platform/sheet/formula/ShapeTable.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelvane::sheet {

class TWorkbook;
class TWorkspace;
struct TFormula;
struct TFormulaDialect;
class TFormulaArena;
class TFormulaPattern;

// Cell type codes as the spreadsheet control reports them; negative when a formula gave the value.
enum TCellType : int { ctEmpty = 0, ctNumber = 1, ctText = 2, ctLogical = 3, ctError = 4 };

// Engine storage of one cell (24 bytes). Kind and Error mirror TValue; booleans keep 1/0 in Number;
// Text indexes the sheet's text table; Formula indexes the workspace's formula table (-1: none).
struct TCellSlot {
  double Number = 0;
  std::uint32_t Text = 0;
  std::int32_t Formula = -1;
  std::uint32_t Style = 0;
  TValueKind Kind = TValueKind::Empty;
  TErrorKind Error = TErrorKind::None;
  std::uint16_t Flags = 0; // engine flags (kSlotDirty)
};
constexpr std::uint16_t kSlotDirty = 1;

class TSheet {
public:
  TSheet(TWorkbook& book, const QString& name);
  ~TSheet();
  TSheet(const TSheet&) = delete;
  TSheet& operator=(const TSheet&) = delete;

  TWorkbook& Book() const { return *FBook; }
  const QString& Name() const { return FName; }
  // Position in the book, from 1.
  int Index() const;

  // --- reading
  TValue Value(int row, int col) const;
  // The number of a number or boolean cell; 0 otherwise.
  double Number(int row, int col) const;
  bool HasFormula(int row, int col) const;
  // Canonical formula text without "="; empty when the cell holds no formula.
  QString Formula(int row, int col) const;
  // What a user would type to get the cell: "=" + regional formula, or the constant in regional form.
  QString Entry(int row, int col) const;
  // Display text under the cell's number format (TWorkbook::NumberFormatOf of its style).
  QString Text(int row, int col) const;
  // ctEmpty..ctError, negated when the cell holds a formula.
  int CellType(int row, int col) const;
  std::uint32_t Style(int row, int col) const;

  // --- writing
  // A number that is not finite (NaN, infinity) is stored as #NUM!.
  void SetValue(int row, int col, const TValue& value);
  void SetNumber(int row, int col, double value) { SetValue(row, col, TValue::Number(value)); }
  void SetText(int row, int col, const QString& text) { SetValue(row, col, TValue::Text(text)); }
  // Canonical text, with or without a leading "=". Throws EFormulaError.
  void SetFormula(int row, int col, const QString& formula);
  // A formula already compiled by ParseFormula for this cell of this sheet (or, anchored, for any
  // cell of this sheet: it may then be given to many cells).
  void SetCompiledFormula(int row, int col, std::shared_ptr<TFormula> formula);
  // Formula in the regional syntax (";" between arguments, regional decimal separator).
  void SetLocalFormula(int row, int col, const QString& formula);
  // As typed: "=" starts a formula (regional syntax), "'" forces text, numbers, percentages and
  // dates read in the regional settings, anything else is text; empty text clears the contents.
  void SetEntry(int row, int col, const QString& entry);
  void SetStyle(int row, int col, std::uint32_t style);
  // Copies values, formulas (relative references moved by the offset) and styles of Source to
  // the block whose top-left cell is (Row, Col) of Dest (this sheet or another, of any book).
  // Overlapping blocks copy as if through a buffer. Throws ESheetError when the block would leave
  // Dest; nothing is copied then.
  void CopyRange(const TArea& source, TSheet& dest, int row, int col) const;
  // Removes value and formula; keeps the style.
  void ClearContents(int row, int col);
  void ClearContents(const TArea& area);

  // Bumped by every write of a value or formula into a cell of the sheet (not by recalculation):
  // callers that index cell contents compare it to know when to rebuild.
  std::uint64_t Revision() const { return FRevision; }

  // --- extent: the last row and column holding a value or formula (0 when the sheet is empty)
  int LastRow() const;
  int LastCol() const;

  // --- engine access
  const TCellSlot* Slot(int row, int col) const {
    if (col < 1 || col > int(FColumns.size())) return nullptr;
    const TColumnSlots& c = FColumns[col - 1];
    // (a row above the first slot wraps around to beyond the last)
    const std::size_t i = std::size_t(unsigned(row - c.First));
    return i < c.Slots.size() ? &c.Slots[i] : nullptr;
  }
  TCellSlot* MutableSlot(int row, int col) {
    return const_cast<TCellSlot*>(static_cast<const TSheet*>(this)->Slot(row, col));
  }
  // Creates the slot when missing. Throws ESheetError outside the sheet.
  TCellSlot& EnsureSlot(int row, int col);
  // Room for the rows 1..rows of a column, as a load that knows its depth asks (no slot is made).
  void ReserveRows(int col, int rows);
  // Room for the rows first..last of a column that holds no slot yet: the rows above first take
  // no room until a cell there is written (no slot is made).
  void ReserveRows(int col, int first, int last);
  // A load that wrote cells straight into their slots (StoreValue, TWorkspace::PlaceFormula), each
  // once: the revision and extent move as that many writes reaching (lastRow, lastCol) would.
  void NoteCellsPlaced(std::uint64_t writes, int lastRow, int lastCol);
  // Stores a value into a slot without touching its formula or notifying anyone.
  void StoreValue(TCellSlot& slot, const TValue& value);
  TValue SlotValue(const TCellSlot& slot) const;
  int ColumnCount() const { return int(FColumns.size()); }
  // The rows of a column that have slots: ColumnFirst..ColumnLength (ColumnLength 0 when none).
  // Rows above the first have none: they read as empty cells.
  int ColumnFirst(int col) const { return col >= 1 && col <= int(FColumns.size()) ? FColumns[col - 1].First : 1; }
  int ColumnLength(int col) const {
    if (col < 1 || col > int(FColumns.size())) return 0;
    const TColumnSlots& c = FColumns[col - 1];
    return c.Slots.empty() ? 0 : c.First + int(c.Slots.size()) - 1;
  }
  // Approximate bytes held by the cells of this sheet and its formulas' room (benchmarks).
  std::size_t MemoryUsage() const;
  // Bytes the room of the sheet's formulas took from the system (benchmarks).
  std::size_t FormulaRoom() const;
  // The formula the cell (row, col) keeps: anchored to the cell, and the one already held by
  // another cell of this sheet when it reads the same relative to its cell. Hash: the formula's
  // ShapeHash when already known (an anchored formula), 0 to work it out.
  std::shared_ptr<TFormula> InternShape(std::shared_ptr<TFormula> formula, int row, int col, std::uint64_t hash = 0);
  // A cell lets go of its formula: the last cell takes the shape out of the table.
  void ReleaseShape(const std::shared_ptr<TFormula>& formula);
  std::size_t ShapeCount() const { return FShapes.Size(); }
  // Gives back the room columns kept for growing (well beyond their length).
  void ShrinkToFit();
  // A formula's sheet link has pointed at this sheet (set on any thread that compiles a formula
  // naming it): only then may removing it leave links to cut.
  void NoteLinked() { FLinked.store(true, std::memory_order_relaxed); }
  bool Linked() const { return FLinked.load(std::memory_order_relaxed); }

private:
  friend class TWorkbook;
  friend class TWorkspace;
  void SetNameInternal(const QString& name) { FName = name; }
  void StoreParsed(int row, int col, const QString& formula, const TFormulaDialect& dialect);
  void PutFormula(int row, int col, std::shared_ptr<TFormula> formula);
  void ReleaseText(TCellSlot& slot);
  // The shape held by a cell of this sheet that reads like an anchored formula, or null.
  std::shared_ptr<TFormula> FindShape(const TFormula& formula, std::uint64_t hash) const;
  void Intern(const std::shared_ptr<TFormula>& formula, std::uint64_t hash);
  // The slot holds this constant already (no formula, same kind, same number bits or text).
  bool HoldsConstant(const TCellSlot& slot, const TValue& value) const;
  void ClearTextShapes();
  void MarkExtentStale(int row, int col);
  void RecomputeExtent() const;
  TWorkspace& Space() const;

  // The slots of a column from its first row with one; First is 1 while the column has none.
  struct TColumnSlots {
    std::vector<TCellSlot> Slots;
    int First = 1;
  };

  TWorkbook* FBook;
  QString FName;
  std::vector<TColumnSlots> FColumns;
  std::vector<QString> FTexts{QString()}; // index 0 unused
  std::vector<std::uint32_t> FFreeTexts;
  std::uint64_t FRevision = 0;
  mutable int FLastRow = 0;
  mutable int FLastCol = 0;
  mutable bool FExtentStale = false;
  TShapeTable FShapes;
  // Formulas set from text by FormulaShapeKey, while the workspace keeps its structure.
  std::unordered_map<std::string, std::shared_ptr<TFormula>> FTextShapes;
  std::uint64_t FTextShapesGeneration = 0;
  // Formulas of texts set from text, by their key without coordinates, while the text table stands.
  std::unordered_map<std::string, std::unique_ptr<TFormulaPattern>> FPatterns;
  // Where formulas set from text are kept; it outlives the sheet while any of them lives.
  TFormulaArena* FArena;
  std::atomic<bool> FLinked{false};
};

} // namespace zelvane::sheet
