#include "platform/sheet/core/Sheet.h"

#include "platform/sheet/core/Entry.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/format/NumberFormat.h"
#include "platform/sheet/formula/FormulaArena.h"
#include "platform/sheet/formula/FormulaPattern.h"
#include "platform/sheet/formula/Parser.h"
#include "platform/sheet/formula/Printer.h"
#include "platform/sheet/formula/Shift.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zelvane::sheet {

namespace {
constexpr std::size_t kMaxTextShapes = 4096;
} // namespace

TSheet::TSheet(TWorkbook& book, const QString& name) : FBook(&book), FName(name), FArena(TFormulaArena::Make()) {}
TSheet::~TSheet() { FArena->Release(); }

int TSheet::Index() const { return FBook->SheetIndex(*this); }

TWorkspace& TSheet::Space() const { return FBook->Workspace(); }

TValue TSheet::SlotValue(const TCellSlot& s) const {
  switch (s.Kind) {
  case TValueKind::Empty: return {};
  case TValueKind::Number: return TValue::Number(s.Number);
  case TValueKind::Boolean: return TValue::Boolean(s.Number != 0);
  case TValueKind::Text: return TValue::Text(FTexts[s.Text]);
  case TValueKind::Error: return TValue::Error(s.Error);
  }
  return {};
}

TValue TSheet::Value(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  return s ? SlotValue(*s) : TValue();
}

double TSheet::Number(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  return s && (s->Kind == TValueKind::Number || s->Kind == TValueKind::Boolean) ? s->Number : 0;
}

bool TSheet::HasFormula(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  return s && s->Formula >= 0;
}

QString TSheet::Formula(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  if (!s || s->Formula < 0) return {};
  return PrintFormula(*Space().FormulaCells()[s->Formula].Formula, this, row, col, TFormulaDialect::Canonical());
}

QString TSheet::Entry(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  if (!s) return {};
  if (s->Formula >= 0)
    return QLatin1Char('=') + PrintFormula(*Space().FormulaCells()[s->Formula].Formula, this, row, col, TFormulaDialect::Regional());
  // Dates and percentages are entered as they are shown.
  if (s->Kind == TValueKind::Number && FBook->NumberFormatOf) {
    const QString code = FBook->NumberFormatOf(s->Style);
    if (IsDateFormat(code) && s->Number >= 0 && s->Number < 2958466) {
      if (s->Number == std::floor(s->Number)) return text::DateToStr(text::SerialToDate(s->Number));
      return text::DateTimeToStr(text::SerialToDateTime(s->Number));
    }
    if (IsPercentFormat(code)) return text::FloatToStr(s->Number * 100) + QLatin1Char('%');
  }
  return EntryText(SlotValue(*s));
}

QString TSheet::Text(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  if (!s) return {};
  QString code = FBook->NumberFormatOf ? FBook->NumberFormatOf(s->Style) : QString();
  return FormatValue(SlotValue(*s), code);
}

int TSheet::CellType(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  if (!s) return ctEmpty;
  int t = ctEmpty;
  switch (s->Kind) {
  case TValueKind::Empty: t = ctEmpty; break;
  case TValueKind::Number: t = ctNumber; break;
  case TValueKind::Text: t = ctText; break;
  case TValueKind::Boolean: t = ctLogical; break;
  case TValueKind::Error: t = ctError; break;
  }
  if (s->Formula >= 0) return t == ctEmpty ? -ctNumber : -t;
  return t;
}

std::uint32_t TSheet::Style(int row, int col) const {
  const TCellSlot* s = Slot(row, col);
  return s ? s->Style : 0;
}

TCellSlot& TSheet::EnsureSlot(int row, int col) {
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
    throw ESheetError(QStringLiteral("Cell row %1, column %2 is outside the sheet \"%3\"").arg(row).arg(col).arg(FName));
  if (col > int(FColumns.size())) FColumns.resize(col);
  TColumnSlots& c = FColumns[col - 1];
  auto& room = c.Slots;
  if (room.empty()) c.First = std::min(c.First, row);
  if (row < c.First) {
    // Rows above: the column grows upwards at least by its length, so that writing it from the
    // bottom up moves its slots a few times only.
    const int first = std::max(1, std::min(row, c.First - int(room.size())));
    room.insert(room.begin(), std::size_t(c.First - first), TCellSlot());
    c.First = first;
  }
  const std::size_t i = std::size_t(row - c.First);
  if (i >= room.size()) {
    if (i + 1 > room.capacity()) room.reserve(std::max<std::size_t>(i + 1, room.capacity() + room.capacity() / 2));
    room.resize(i + 1);
  }
  return room[i];
}

void TSheet::ReserveRows(int col, int rows) { ReserveRows(col, 1, rows); }

void TSheet::ReserveRows(int col, int first, int last) {
  if (col < 1 || col > kMaxCols || last < 1) return;
  last = std::min(last, kMaxRows);
  first = std::clamp(first, 1, last);
  if (col > int(FColumns.size())) FColumns.resize(col);
  TColumnSlots& c = FColumns[col - 1];
  if (c.Slots.empty()) c.First = first;
  c.Slots.reserve(std::size_t(last - std::min(first, c.First) + 1));
}

void TSheet::NoteCellsPlaced(std::uint64_t writes, int lastRow, int lastCol) {
  FRevision += writes;
  FLastRow = std::max(FLastRow, lastRow);
  FLastCol = std::max(FLastCol, lastCol);
}

void TSheet::ReleaseText(TCellSlot& slot) {
  if (slot.Kind == TValueKind::Text && slot.Text) {
    FTexts[slot.Text] = QString();
    FFreeTexts.push_back(slot.Text);
    slot.Text = 0;
  }
}

void TSheet::StoreValue(TCellSlot& slot, const TValue& value) {
  if (value.IsText()) {
    if (slot.Kind == TValueKind::Text && slot.Text) {
      FTexts[slot.Text] = value.AsText();
    } else {
      std::uint32_t i;
      if (!FFreeTexts.empty()) {
        i = FFreeTexts.back();
        FFreeTexts.pop_back();
        FTexts[i] = value.AsText();
      } else {
        i = std::uint32_t(FTexts.size());
        FTexts.push_back(value.AsText());
      }
      slot.Text = i;
    }
    slot.Kind = TValueKind::Text;
    slot.Number = 0;
    slot.Error = TErrorKind::None;
    return;
  }
  ReleaseText(slot);
  slot.Kind = value.Kind();
  slot.Number = value.AsNumber();
  slot.Error = value.AsError();
}

bool TSheet::HoldsConstant(const TCellSlot& slot, const TValue& value) const {
  if (slot.Formula >= 0 || slot.Kind != value.Kind()) return false;
  switch (slot.Kind) {
  case TValueKind::Empty: return true;
  // Bit for bit: 0 and -0 differ for a reader (1/x, SIGN, text).
  case TValueKind::Number:
  case TValueKind::Boolean: return std::bit_cast<std::uint64_t>(slot.Number) == std::bit_cast<std::uint64_t>(value.AsNumber());
  case TValueKind::Text: return FTexts[slot.Text] == value.AsText();
  case TValueKind::Error: return slot.Error == value.AsError();
  }
  return false;
}

void TSheet::SetValue(int row, int col, const TValue& input) {
  // A number that is not finite cannot be shown or computed with: it is stored as #NUM!.
  const TValue value = input.IsNumber() && !std::isfinite(input.AsNumber()) ? TValue::Error(TErrorKind::Num) : input;
  TCellSlot* existing = Slot(row, col) ? MutableSlot(row, col) : nullptr;
  if (!existing && value.IsEmpty()) return;
  if (existing && HoldsConstant(*existing, value)) {
    // Nothing changes: the readers keep their results.
    if (Book().AutoRecalc()) Space().Recalc(Book());
    return;
  }
  TCellSlot& slot = existing ? *existing : EnsureSlot(row, col);
  ++FRevision;
  if (slot.Formula >= 0) Space().DropFormula(*this, row, col);
  StoreValue(slot, value);
  if (value.IsEmpty()) MarkExtentStale(row, col);
  else {
    if (row > FLastRow) FLastRow = row;
    if (col > FLastCol) FLastCol = col;
  }
  Space().CellChanged(*this, row, col);
}

void TSheet::SetFormula(int row, int col, const QString& formula) {
  StoreParsed(row, col, formula, TFormulaDialect::Canonical());
}

void TSheet::SetLocalFormula(int row, int col, const QString& formula) {
  StoreParsed(row, col, formula, TFormulaDialect::Regional());
}

void TSheet::StoreParsed(int row, int col, const QString& formula, const TFormulaDialect& dialect) {
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols) EnsureSlot(row, col); // throws
  // Most formulas repeat one another relative to their cells: such text is compiled once. The
  // text table's key is the text's pattern and its coordinates.
  thread_local std::string pattern, key;
  thread_local std::vector<int> coordinates;
  const bool keyed = dialect.Decimal == QLatin1Char('.') && dialect.ListSeparator == QLatin1Char(',') &&
                     FormulaPatternKey(formula, row, col, pattern, coordinates);
  auto makeKey = [&] {
    const auto length = std::uint32_t(pattern.size());
    key.assign(reinterpret_cast<const char*>(&length), sizeof length);
    key += pattern;
    key.append(reinterpret_cast<const char*>(coordinates.data()), coordinates.size() * sizeof(int));
  };
  if (keyed) {
    if (FTextShapesGeneration != Space().Generation()) {
      ClearTextShapes();
      FPatterns.clear();
      FTextShapesGeneration = Space().Generation();
    }
    if (!FTextShapes.empty()) {
      makeKey();
      auto it = FTextShapes.find(key);
      if (it != FTextShapes.end()) {
        PutFormula(row, col, it->second);
        return;
      }
    }
  }
  // Other texts are made from the pattern of an earlier text that differed only in its cells,
  // else by reading them into a buffer of the thread. A formula is made only when no cell of the
  // sheet holds one of the same shape.
  thread_local TFormula probe;
  TFormulaPattern* known = nullptr;
  std::shared_ptr<TFormula> shape;
  bool found = true;
  if (keyed) {
    auto it = FPatterns.find(pattern);
    if (it != FPatterns.end()) known = it->second.get();
  }
  if (known && known->Usable() && known->Fits(coordinates)) {
    // The formula is made while the table's slots for its hash arrive: most such formulas are
    // new shapes, and one that is not goes back to the arena.
    const std::uint64_t hash = known->Hash(coordinates);
    FShapes.Prefetch(hash);
    auto made = std::allocate_shared<TFormula>(TArenaAllocator<TFormula>(FArena), known->Formula(), FArena);
    known->Write(coordinates, *made);
    if (const std::shared_ptr<TFormula>* held = FShapes.Find(hash, [&](const TFormula& f) { return SameShape(f, *made); })) {
      shape = *held;
    } else {
      shape = std::move(made);
      Intern(shape, hash);
      found = false;
    }
  } else {
    TParseContext ctx{this, row, col, dialect};
    ParseFormulaInto(formula, ctx, probe); // parsing throws before anything changes
    AnchorFormula(probe, row, col);
    if (keyed && !known) {
      if (FPatterns.size() >= kMaxTextShapes) FPatterns.clear();
      FPatterns.emplace(pattern, std::make_unique<TFormulaPattern>(probe, coordinates));
    }
    const std::uint64_t hash = ShapeHash(probe);
    shape = FindShape(probe, hash);
    if (!shape) {
      shape = std::allocate_shared<TFormula>(TArenaAllocator<TFormula>(FArena), probe, FArena);
      Intern(shape, hash);
      found = false;
    }
  }
  if (keyed && found) {
    // Only a shape met again is looked up by its text: texts of a shape of their own would fill
    // the table for nothing.
    if (FTextShapes.size() >= kMaxTextShapes) ClearTextShapes();
    makeKey();
    FTextShapes.emplace(key, shape);
  }
  PutFormula(row, col, std::move(shape));
}

void TSheet::SetCompiledFormula(int row, int col, std::shared_ptr<TFormula> formula) {
  PutFormula(row, col, std::move(formula));
}

std::shared_ptr<TFormula> TSheet::InternShape(std::shared_ptr<TFormula> formula, int row, int col, std::uint64_t known) {
  if (formula->Flags & kFormulaInterned) return formula;
  AnchorFormula(*formula, row, col);
  const std::uint64_t hash = known ? known : ShapeHash(*formula);
  if (std::shared_ptr<TFormula> held = FindShape(*formula, hash)) return held;
  Intern(formula, hash);
  return formula;
}

std::shared_ptr<TFormula> TSheet::FindShape(const TFormula& formula, std::uint64_t hash) const {
  const std::shared_ptr<TFormula>* held = FShapes.Find(hash, [&](const TFormula& f) { return SameShape(f, formula); });
  return held ? *held : nullptr;
}

void TSheet::Intern(const std::shared_ptr<TFormula>& formula, std::uint64_t hash) {
  formula->Hash = hash;
  formula->Flags |= kFormulaInterned;
  FShapes.Insert(hash, formula);
}

void TSheet::ReleaseShape(const std::shared_ptr<TFormula>& formula) {
  if (!formula || !(formula->Flags & kFormulaInterned) || formula.use_count() > 2) return;
  if (FShapes.Erase(formula->Hash, formula.get())) formula->Flags &= ~kFormulaInterned;
}

void TSheet::ShrinkToFit() {
  for (TColumnSlots& c : FColumns)
    if (c.Slots.capacity() > c.Slots.size() + c.Slots.size() / 4) c.Slots.shrink_to_fit();
}

void TSheet::ClearTextShapes() {
  // Shapes that only the text table kept alive go as well (only its shapes are looked at: the
  // sheet may hold many more).
  std::vector<std::shared_ptr<TFormula>> held;
  held.reserve(FTextShapes.size());
  for (auto& entry : FTextShapes) held.push_back(std::move(entry.second));
  FTextShapes.clear();
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  for (const std::shared_ptr<TFormula>& f : held)
    if (f && f.use_count() <= 2) {
      FShapes.Erase(f->Hash, f.get());
      f->Flags &= ~kFormulaInterned;
    }
}

void TSheet::PutFormula(int row, int col, std::shared_ptr<TFormula> formula) {
  EnsureSlot(row, col);
  ++FRevision;
  Space().StoreFormula(*this, row, col, std::move(formula));
  if (row > FLastRow) FLastRow = row;
  if (col > FLastCol) FLastCol = col;
  Space().CellChanged(*this, row, col);
}

void TSheet::SetEntry(int row, int col, const QString& entry) {
  TEntry e = ReadEntry(entry);
  if (e.IsFormula) SetLocalFormula(row, col, e.Formula);
  else SetValue(row, col, e.Value);
}

void TSheet::CopyRange(const TArea& source, TSheet& dest, int row, int col) const {
  TArea src = source;
  src.Normalise();
  const int dRows = row - src.Row1, dCols = col - src.Col1;
  if (row < 1 || col < 1 || (long long)row + src.Rows() - 1 > kMaxRows || (long long)col + src.Cols() - 1 > kMaxCols)
    throw ESheetError(QStringLiteral("The copy of %1 does not fit on the sheet \"%2\" at %3")
                          .arg(AreaName(src), dest.Name(), CellName(row, col)));
  struct TItem {
    int Row, Col;
    TValue Value;
    std::shared_ptr<TFormula> Formula;
    std::uint32_t Style;
  };
  std::vector<TItem> items;
  const int c2 = std::min(src.Col2, ColumnCount());
  for (int c = src.Col1; c <= c2; ++c) {
    const int r2 = std::min(src.Row2, ColumnLength(c));
    for (int r = src.Row1; r <= r2; ++r) {
      static const TCellSlot kEmpty;
      const TCellSlot* s = Slot(r, c);
      if (!s) s = &kEmpty; // a row above the column's first slot
      TItem item{r + dRows, c + dCols, SlotValue(*s), nullptr, s->Style};
      if (s->Formula >= 0) {
        TFormula plain = *Space().FormulaCells()[s->Formula].Formula;
        plain.Flags &= ~kFormulaInterned;
        UnanchorFormula(plain, r, c);
        item.Formula = ShiftFormula(plain, dRows, dCols, *FBook, dest.Book());
      }
      items.push_back(std::move(item));
    }
  }
  // Cells of the target block that the source leaves empty become empty; the others are written
  // over, so that a cell given the constant it holds stays unchanged.
  for (int k = 0; k < src.Cols(); ++k) {
    const int c = src.Col1 + k;
    const int covered = c <= c2 ? std::max(0, std::min(src.Row2, ColumnLength(c)) - src.Row1 + 1) : 0;
    if (covered < src.Rows()) dest.ClearContents(TArea{row + covered, col + k, row + src.Rows() - 1, col + k});
  }
  for (TItem& item : items) {
    if (item.Formula) {
      dest.PutFormula(item.Row, item.Col, std::move(item.Formula));
    } else {
      dest.SetValue(item.Row, item.Col, item.Value);
    }
    dest.SetStyle(item.Row, item.Col, item.Style);
  }
}

void TSheet::SetStyle(int row, int col, std::uint32_t style) {
  if (style == 0 && !Slot(row, col)) return;
  EnsureSlot(row, col).Style = style;
}

void TSheet::ClearContents(int row, int col) {
  TCellSlot* s = MutableSlot(row, col);
  if (!s || (s->Kind == TValueKind::Empty && s->Formula < 0)) return;
  SetValue(row, col, TValue());
}

void TSheet::ClearContents(const TArea& area) {
  const int c2 = std::min(area.Col2, int(FColumns.size()));
  for (int c = std::max(1, area.Col1); c <= c2; ++c) {
    const int r2 = std::min(area.Row2, ColumnLength(c));
    for (int r = std::max(ColumnFirst(c), area.Row1); r <= r2; ++r) ClearContents(r, c);
  }
}

void TSheet::MarkExtentStale(int row, int col) {
  if (row >= FLastRow || col >= FLastCol) FExtentStale = true;
}

void TSheet::RecomputeExtent() const {
  FLastRow = FLastCol = 0;
  for (int c = 1; c <= int(FColumns.size()); ++c) {
    const TColumnSlots& col = FColumns[c - 1];
    for (int i = int(col.Slots.size()) - 1; i >= 0; --i) {
      const TCellSlot& s = col.Slots[std::size_t(i)];
      if (s.Kind != TValueKind::Empty || s.Formula >= 0) {
        FLastRow = std::max(FLastRow, col.First + i);
        FLastCol = c;
        break;
      }
    }
  }
  FExtentStale = false;
}

int TSheet::LastRow() const {
  if (FExtentStale) RecomputeExtent();
  return FLastRow;
}

int TSheet::LastCol() const {
  if (FExtentStale) RecomputeExtent();
  return FLastCol;
}

std::size_t TSheet::MemoryUsage() const {
  std::size_t n = sizeof(TSheet) + FColumns.capacity() * sizeof(TColumnSlots);
  for (const TColumnSlots& c : FColumns) n += c.Slots.capacity() * sizeof(TCellSlot);
  n += FTexts.capacity() * sizeof(QString);
  for (const auto& t : FTexts) n += std::size_t(t.capacity()) * 2;
  return n + FormulaRoom();
}

std::size_t TSheet::FormulaRoom() const { return FArena->Reserved(); }

} // namespace zelvane::sheet
