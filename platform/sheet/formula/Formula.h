#pragma once
// A compiled formula: a flat tree of nodes, parsed once, evaluated and printed from here.
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Value.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::sheet {

class TSheet;

enum class TNodeKind : std::uint8_t {
  Number, String, Boolean, Error, // literals
  Ref,      // one cell: Row, Col, sheet link
  Area,     // a rectangle: Row..Row2, Col..Col2 (whole columns / rows flagged)
  Name,     // a defined name: Index into Strings
  Func,     // a function: Func id (or Index into Strings for an unknown name), children are arguments
  Missing,  // an omitted argument: SUM(1,,2)
  Unary,    // Op '-' or '+'
  Percent,  // postfix %
  Binary,   // Op, see TBinaryOp
  Range,    // the ":" operator between two general operands
  Paren,    // parentheses as written
};

enum class TBinaryOp : std::uint8_t { Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge };

// Reference flags
constexpr std::uint16_t kAbsCol = 1, kAbsRow = 2, kAbsCol2 = 4, kAbsRow2 = 8;
constexpr std::uint16_t kWholeCols = 16, kWholeRows = 32;
constexpr std::uint16_t kRefDeleted = 64; // the reference no longer exists (#REF!)
constexpr std::uint16_t kUnknownFunc = 128;

struct TNode {
  TNodeKind Kind = TNodeKind::Number;
  std::uint8_t Op = 0;       // TBinaryOp, or the unary sign character
  std::uint16_t Flags = 0;
  std::int32_t Link = -1;    // sheet link of a reference; -1: the formula's own sheet
  union {
    double Number;
    struct { std::int32_t Row, Col, Row2, Col2; } R;
    struct { std::uint32_t Index; std::uint16_t Func; } I;
  };
  std::uint32_t ArgStart = 0;
  std::uint32_t ArgCount = 0;
  TNode() : R{0, 0, 0, 0} {}
};

// A sheet named by a formula. Book empty: the formula's own book. Target is resolved by the
// workspace whenever books or sheets change; null gives #REF! (the book is not open, the sheet
// does not exist). Deleted marks a sheet that was deleted: the reference prints "#REF!".
struct TSheetLink {
  QString Book;
  QString Sheet;
  TSheet* Target = nullptr;
  bool Deleted = false;
};

constexpr std::uint8_t kFormulaVolatile = 1;
constexpr std::uint8_t kFormulaUsesNames = 2;
constexpr std::uint8_t kFormulaDynamic = 4; // INDIRECT, OFFSET: references known only when evaluated
// Relative rows and columns hold offsets from the cell that holds the formula, so that one
// compiled formula serves every cell where it reads the same relative to the cell.
constexpr std::uint8_t kFormulaAnchored = 8;
constexpr std::uint8_t kFormulaInterned = 16; // held by its sheet's table of shapes

// The tables of a formula come from a memory resource: the heap unless given one (a sheet keeps
// its formulas in an arena of its own). A copy made without a resource goes to the heap.
struct TFormula {
  std::pmr::vector<TNode> Nodes;
  std::pmr::vector<std::uint32_t> Args; // children of nodes
  std::pmr::vector<QString> Strings;
  std::pmr::vector<TSheetLink> Links;
  std::uint32_t Root = 0;
  std::uint8_t Flags = 0;
  std::uint64_t Hash = 0; // of the shape, while interned
  // The file text the formula was read from, as its FormulaShapeKey (empty when not kept), and
  // the workspace's sheet-name generation then: the text stands while no sheet was renamed or
  // deleted since.
  std::string Source;
  std::uint64_t SourceNames = 0;
  const TNode& Child(const TNode& n, std::uint32_t i) const { return Nodes[Args[n.ArgStart + i]]; }

  TFormula() = default;
  TFormula(const TFormula&) = default;
  TFormula& operator=(const TFormula&) = default;
  // A copy whose tables come from the given resource.
  TFormula(const TFormula& other, std::pmr::memory_resource* room)
      : Nodes(other.Nodes, room), Args(other.Args, room), Strings(other.Strings, room), Links(other.Links, room),
        Root(other.Root), Flags(other.Flags), Hash(other.Hash), Source(other.Source), SourceNames(other.SourceNames) {}
};

// Which coordinates of a reference move with the cell that holds it (those without "$"; whole
// columns keep their rows, whole rows their columns).
inline bool RelativeCol1(const TNode& n) { return !(n.Flags & (kWholeRows | kAbsCol)); }
inline bool RelativeCol2(const TNode& n) {
  return !(n.Flags & kWholeRows) && !(n.Flags & (n.Kind == TNodeKind::Ref ? kAbsCol : kAbsCol2));
}
inline bool RelativeRow1(const TNode& n) { return !(n.Flags & (kWholeCols | kAbsRow)); }
inline bool RelativeRow2(const TNode& n) {
  return !(n.Flags & kWholeCols) && !(n.Flags & (n.Kind == TNodeKind::Ref ? kAbsRow : kAbsRow2));
}

// The area a Ref or Area node names when the formula is held by cell (row, col).
inline TArea NodeArea(const TFormula& f, const TNode& n, int row, int col) {
  TArea a{n.R.Row, n.R.Col, n.R.Row2, n.R.Col2};
  if (n.Kind == TNodeKind::Ref) a.Row2 = a.Row1, a.Col2 = a.Col1;
  if (f.Flags & kFormulaAnchored) {
    if (RelativeRow1(n)) a.Row1 += row;
    if (RelativeCol1(n)) a.Col1 += col;
    if (RelativeRow2(n)) a.Row2 += row;
    if (RelativeCol2(n)) a.Col2 += col;
  }
  return a;
}

// Absolute references to cell-relative ones and back; each does nothing when already done.
void AnchorFormula(TFormula& f, int row, int col);
void UnanchorFormula(TFormula& f, int row, int col);
// Same nodes, texts and sheet links: one may stand for the other.
bool SameShape(const TFormula& a, const TFormula& b);
std::uint64_t ShapeHash(const TFormula& f);
// The part of ShapeHash that the coordinates of the Ref or Area node at this index give: a
// formula's hash changes by the difference of these when its references move.
std::uint64_t ReferenceHash(std::uint32_t node, std::int32_t row, std::int32_t col, std::int32_t row2, std::int32_t col2);

// A key of canonical formula text held by cell (row, col): the text with each cell reference
// written relative to the cell, so that two texts of one sheet with equal keys compile to the
// same anchored formula. False when the text must be compiled on its own (an area whose corners
// mix "$" and relative coordinates may turn around from one cell to the next).
bool FormulaShapeKey(QStringView text, int row, int col, std::string& key);
bool FormulaShapeKey(std::string_view utf8, int row, int col, std::string& key);
// The same key with the coordinates of cells left out (their "$" kept) and given apart, in text
// order: column then row of each cell, as an anchored formula holds them. Texts with equal
// patterns differ only in the cells they name.
bool FormulaPatternKey(QStringView text, int row, int col, std::string& pattern, std::vector<int>& coordinates);
// A row number of a cell that moves with the cell holding the text: where it stands (bytes) and
// the row it names.
struct TRowNumber {
  std::uint32_t Offset = 0, Length = 0;
  std::int32_t Row = 0;
};
// Rows, when given, gets the row numbers that move with the cell, in text order.
bool FormulaPatternKey(std::string_view utf8, int row, int col, std::string& pattern, std::vector<int>& coordinates,
                       std::vector<TRowNumber>* rows = nullptr);
// Whether Text is Before with each of its row numbers that move (Rows, from FormulaPatternKey)
// moved By rows and still within the sheet. Before's pattern holding no whole rows or columns, the
// two texts then have one pattern and coordinates in one column By rows apart.
bool MovedByRows(std::string_view before, const std::vector<TRowNumber>& rows, int by, std::string_view text);
// The FormulaShapeKey of the text a pattern and its coordinates came from.
void ShapeKeyOfPattern(std::string_view pattern, std::span<const int> coordinates, std::string& key);
// The UTF-8 text of a key made from UTF-8 text, for the cell (row, col). False when a reference
// falls outside the sheet there.
bool AppendShapeKeyText(std::string_view key, int row, int col, std::string& out);

} // namespace zelvane::sheet
