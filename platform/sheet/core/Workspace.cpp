#include "platform/sheet/core/Workspace.h"

#include "platform/sheet/calc/DependencyGraph.h"
#include "platform/sheet/calc/Recalculator.h"
#include "platform/sheet/core/LargePages.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/formula/Formula.h"

#include <algorithm>
#include <array>
#include <exception>
#include <thread>
#include <unordered_map>

namespace zelvane::sheet {

QString TCellRef::Name() const {
  if (!Sheet) return CellName(Row, Col);
  return QLatin1Char('[') + Sheet->Book().Name() + QLatin1Char(']') + Sheet->Name() + QLatin1Char('!') + CellName(Row, Col);
}

// A build of the structure on a thread of its own (BuildStructureAside).
struct TWorkspace::TStructureAside {
  TDependencyGraph Graph;
  std::vector<TSheetLink*> Found;     // links the resolution found: unresolved again when thrown away
  std::vector<std::int32_t> Changed;  // formulas whose links it changed: waiting once taken
  std::exception_ptr Error;
  std::thread Thread;
};

template <class F, class G>
void TWorkspace::ChangeFormulas(F change, G changed) {
  // Each formula once, however many cells share it; neighbouring cells mostly do. Only sheet
  // links ever change.
  std::unordered_map<const TFormula*, bool> done;
  const TFormula* last = nullptr;
  bool lastChanged = false;
  for (std::size_t i = 0; i < FFormulas.size(); ++i) {
    TFormulaCell& fc = FFormulas[i];
    if (!fc.Formula || fc.Formula->Links.empty()) continue;
    if (fc.Formula.get() != last) {
      auto [it, fresh] = done.try_emplace(fc.Formula.get(), false);
      if (fresh) it->second = change(*fc.Formula, fc.Sheet->Book());
      last = fc.Formula.get();
      lastChanged = it->second;
    }
    if (lastChanged) changed(std::int32_t(i));
  }
}

template <class P>
bool TWorkspace::AnyLink(P linked) const {
  for (const TFormulaCell& fc : FFormulas)
    if (fc.Formula)
      for (const TSheetLink& l : fc.Formula->Links)
        if (linked(l)) return true;
  for (const auto& b : FBooks)
    for (const TDefinedName* n : b->Names())
      for (const TSheetLink& l : n->Formula().Links)
        if (linked(l)) return true;
  return false;
}

TWorkspace::TWorkspace() : FGraph(std::make_unique<TDependencyGraph>()) {}

TWorkspace::~TWorkspace() {
  StructureChanging();
  // Sheets go before the formula table they point into.
  FBooks.clear();
}

TWorkbook& TWorkspace::AddBook(const QString& tableName) {
  if (tableName.trimmed().isEmpty()) throw ESheetError(QStringLiteral("A workbook needs a name"));
  if (FindBook(tableName)) throw ESheetError(QStringLiteral("A workbook named \"%1\" is already open").arg(tableName));
  StructureChanging();
  FBooks.push_back(std::make_unique<TWorkbook>(*this, tableName));
  StructureChanged();
  return *FBooks.back();
}

void TWorkspace::RemoveBook(TWorkbook& book) {
  StructureChanging();
  for (auto it = FBooks.begin(); it != FBooks.end(); ++it) {
    if (it->get() != &book) continue;
    // Other books keep their text for the closed book; only the sheet pointers go.
    auto unlink = [&](TFormula& f, const TWorkbook&) {
      bool changed = false;
      for (TSheetLink& l : f.Links)
        if (l.Target && &l.Target->Book() == &book) {
          l.Sheet = l.Target->Name(); // renamed since links were last resolved
          if (!l.Book.isEmpty()) l.Book = book.Name();
          l.Target = nullptr;
          l.Deleted = false;
          changed = true;
        }
      return changed;
    };
    // A book just made (the one a read replaces) has nothing pointing at it.
    bool linked = false;
    for (int i = 1; i <= book.SheetCount() && !linked; ++i) linked = book.Sheet(i).Linked();
    if (linked && AnyLink([&](const TSheetLink& l) { return l.Target && &l.Target->Book() == &book; })) {
      ChangeFormulas(unlink, [&](std::int32_t id) { Invalidate(id); });
      for (auto& b : FBooks)
        for (const TDefinedName* n : b->Names()) unlink(const_cast<TFormula&>(n->Formula()), *b);
    }
    for (int i = book.SheetCount(); i >= 1; --i) SheetRemoved(book.Sheet(i));
    FDirty.erase(&book);
    FBooks.erase(it);
    StructureChanged();
    return;
  }
}

TWorkbook* TWorkspace::FindBook(const QString& tableName) const {
  for (const auto& b : FBooks)
    if (b->Name().compare(tableName, Qt::CaseInsensitive) == 0) return b.get();
  return nullptr;
}

TWorkbook* TWorkspace::LinkedBook(const QString& tableName, QString& keptName) const {
  if (TWorkbook* book = FindBook(tableName)) {
    keptName = book->Name();
    return book;
  }
  return FFindApart ? FFindApart(tableName, keptName) : nullptr;
}

void TWorkspace::ReadApart(const TWorkspace& home, TBookFinder find) {
  FNameGeneration = home.FNameGeneration;
  FFindApart = std::move(find);
}

void TWorkspace::TakeBook(TWorkspace& from, TWorkbook& book) {
  const auto it = std::find_if(from.FBooks.begin(), from.FBooks.end(), [&](const auto& b) { return b.get() == &book; });
  if (it == from.FBooks.end()) throw ESheetError(QStringLiteral("%1 is not a book of that workspace").arg(book.Name()));
  if (FindBook(book.Name())) throw ESheetError(QStringLiteral("A workbook named \"%1\" is already open").arg(book.Name()));
  from.StructureChanging();
  StructureChanging();
  FBooks.push_back(std::move(*it));
  from.FBooks.erase(it);
  from.FDirty.erase(&book);
  from.StructureChanged();
  book.FSpace = this;
  StructureChanged();
}

void TWorkspace::MarkDirty(std::int32_t id) {
  TFormulaCell& fc = FFormulas[id];
  TCellSlot* slot = fc.Sheet->MutableSlot(fc.Row, fc.Col);
  if (!slot || (slot->Flags & kSlotDirty)) return;
  slot->Flags |= kSlotDirty;
  FDirty[&fc.Sheet->Book()].push_back(id);
}

void TWorkspace::Invalidate(std::int32_t id) {
  MarkDirty(id);
  const TFormulaCell& fc = FFormulas[id];
  FPendingChanges.push_back({fc.Sheet, fc.Row, fc.Col});
}

void TWorkspace::ReserveFormulas(std::size_t more) {
  if (FFormulas.capacity() >= FFormulas.size() + more) return;
  StructureChanging();
  FFormulas.reserve(std::max(FFormulas.size() + more, FFormulas.capacity() * 3 / 2));
  AdviseLargePages(FFormulas.data(), FFormulas.capacity() * sizeof(TFormulaCell));
}

void TWorkspace::StoreFormula(TSheet& sheet, int row, int col, std::shared_ptr<TFormula> formula) {
  StructureChanging();
  ++FContentStamp;
  formula = sheet.InternShape(std::move(formula), row, col);
  TCellSlot& slot = sheet.EnsureSlot(row, col);
  std::int32_t id = slot.Formula;
  if (id < 0) {
    if (!FFreeFormulas.empty()) {
      id = FFreeFormulas.back();
      FFreeFormulas.pop_back();
    } else {
      id = std::int32_t(FFormulas.size());
      FFormulas.emplace_back();
    }
    slot.Formula = id;
  }
  TFormulaCell& fc = FFormulas[id];
  FormulaEdited(id);
  if (fc.Sheet) fc.Sheet->ReleaseShape(fc.Formula);
  fc.Sheet = &sheet;
  fc.Row = row;
  fc.Col = col;
  fc.Formula = std::move(formula);
  fc.Flags = 0;
  fc.Cycle = -1;
  slot.Flags &= ~kSlotDirty;
  MarkDirty(id);
}

namespace {
// A placed formula not yet numbered holds kUnnumbered - its place in its sheet's list: to every
// reader of the slot, no formula (a load that fails before numbering leaves no formula behind).
constexpr std::int32_t kUnnumbered = -2;
} // namespace

void TWorkspace::PlaceFormula(std::vector<std::shared_ptr<TFormula>>& list, TSheet& sheet, TCellSlot& slot, int row,
                              int col, std::shared_ptr<TFormula> formula, std::uint64_t hash) {
  slot.Formula = kUnnumbered - std::int32_t(list.size());
  slot.Flags |= kSlotDirty;
  list.push_back(sheet.InternShape(std::move(formula), row, col, hash));
}

std::int32_t TWorkspace::AddFormulaRoom(std::size_t count) {
  StructureChanging();
  ReserveFormulas(count);
  const std::size_t first = FFormulas.size();
  // The room is faulted in side by side: the first touch of fresh memory is slow on some machines.
  PrefaultPages(FFormulas.data() + first, count * sizeof(TFormulaCell));
  FFormulas.resize(first + count);
  FStructureStale = true;
  FEditedFormulas.clear();
  return std::int32_t(first);
}

void TWorkspace::NumberFormulas(TSheet& sheet, std::vector<std::shared_ptr<TFormula>>& list, std::int32_t first) {
  StructureChanging();
  for (int c = 1; c <= sheet.ColumnCount(); ++c)
    for (int r = sheet.ColumnFirst(c); r <= sheet.ColumnLength(c); ++r) {
      TCellSlot& slot = *sheet.MutableSlot(r, c);
      if (slot.Formula > kUnnumbered) continue;
      const std::size_t place = std::size_t(kUnnumbered - slot.Formula);
      TFormulaCell& fc = FFormulas[std::size_t(first) + place];
      fc.Formula = std::move(list[place]);
      fc.Sheet = &sheet;
      fc.Row = r;
      fc.Col = std::uint16_t(c);
      slot.Formula = first + std::int32_t(place);
    }
  std::vector<std::shared_ptr<TFormula>>().swap(list);
}

void TWorkspace::FormulasPlaced(const TWorkbook& book, std::int32_t first, std::size_t count) {
  ++FContentStamp;
  if (count == 0) return;
  std::vector<std::int32_t>& waiting = FDirty[&book];
  waiting.reserve(waiting.size() + count);
  for (std::size_t i = 0; i < count; ++i) waiting.push_back(first + std::int32_t(i));
}

void TWorkspace::CellsPlaced(std::size_t changed, const std::function<void(std::vector<TCellRef>&)>& list) {
  ++FContentStamp;
  if (changed == 0 || FEverythingWaits) return;
  if (FPendingChanges.size() + changed > MaxPendingChanges()) LetEverythingWait();
  else list(FPendingChanges);
}

void TWorkspace::LetEverythingWait() {
  ++FContentStamp;
  FEverythingWaits = true;
  FPendingChanges.clear();
  FPendingChanges.shrink_to_fit();
}

void TWorkspace::FormulaEdited(std::int32_t id) {
  // A few edits are fitted into the existing order; members of circular groups need it rebuilt.
  if (FStructureStale) return;
  if (FFormulas[id].Cycle >= 0 || FEditedFormulas.size() >= kMaxEditsInPlace) {
    FStructureStale = true;
    FEditedFormulas.clear();
    return;
  }
  FEditedFormulas.push_back(id);
}

void TWorkspace::DropFormula(TSheet& sheet, int row, int col) {
  ++FContentStamp;
  TCellSlot* slot = sheet.MutableSlot(row, col);
  if (!slot || slot->Formula < 0) return;
  StructureChanging();
  TFormulaCell& fc = FFormulas[slot->Formula];
  FormulaEdited(slot->Formula);
  sheet.ReleaseShape(fc.Formula);
  fc.Formula.reset();
  fc.Sheet = nullptr;
  fc.Cycle = -1;
  FFreeFormulas.push_back(slot->Formula);
  slot->Formula = -1;
  slot->Flags &= ~kSlotDirty;
}

void TWorkspace::CellChanged(TSheet& sheet, int row, int col) {
  ++FContentStamp;
  // With the graph up to date, a cell nobody reads leaves nothing to do.
  bool read = FStructureStale || !FEditedFormulas.empty();
  if (!read) FGraph->ForEachDependent(&sheet, row, col, [&](std::int32_t) { read = true; });
  if (read) {
    if (FPendingChanges.size() >= MaxPendingChanges()) LetEverythingWait();
    if (!FEverythingWaits) FPendingChanges.push_back({&sheet, row, col});
  }
  if (sheet.Book().AutoRecalc()) Recalc(sheet.Book());
}

void TWorkspace::StructureChanged() {
  StructureChanging();
  ++FContentStamp;
  FStructureStale = true;
  FNamesChanged = true;
  ++FGeneration;
}

void TWorkspace::SheetRemoved(TSheet& sheet) {
  StructureChanging();
  ++FContentStamp;
  // Formulas of the sheet go.
  for (int c = 1; c <= sheet.ColumnCount(); ++c)
    for (int r = sheet.ColumnFirst(c); r <= sheet.ColumnLength(c); ++r)
      if (sheet.Slot(r, c)->Formula >= 0) DropFormula(sheet, r, c);
  // References to it become #REF!.
  auto cut = [&](TFormula& f, const TWorkbook&) {
    bool changed = false;
    for (TSheetLink& l : f.Links)
      if (l.Target == &sheet) {
        l.Target = nullptr;
        l.Deleted = true;
        changed = true;
      }
    return changed;
  };
  if (sheet.Linked() && AnyLink([&](const TSheetLink& l) { return l.Target == &sheet; })) {
    ChangeFormulas(cut, [&](std::int32_t id) { Invalidate(id); });
    for (auto& b : FBooks)
      for (const TDefinedName* n : b->Names()) cut(const_cast<TFormula&>(n->Formula()), *b);
  }
  std::erase_if(FPendingChanges, [&](const TCellRef& c) { return c.Sheet == &sheet; });
  FStructureStale = true;
}

void TWorkspace::ResolveLinks(TStructureAside* aside) {
  // The sheets found last: links of neighbouring formulas mostly name the same few.
  struct TFound {
    const TWorkbook* Home = nullptr;
    QString Book, Sheet;
    TSheet* Target = nullptr;
  };
  std::array<TFound, 4> found;
  std::size_t replace = 0;
  auto find = [&](const TSheetLink& l, const TWorkbook& home) {
    for (const TFound& x : found)
      if (x.Home == &home && x.Sheet == l.Sheet && x.Book == l.Book) return x.Target;
    const TWorkbook* book = l.Book.isEmpty() ? &home : FindBook(l.Book);
    TSheet* target = book ? book->FindSheet(l.Sheet) : nullptr;
    found[replace++ % found.size()] = {&home, l.Book, l.Sheet, target};
    return target;
  };
  auto resolve = [&](TFormula& f, const TWorkbook& home) {
    bool changed = false;
    for (TSheetLink& l : f.Links) {
      if (l.Deleted) continue;
      if (l.Target) {
        // Follow renames of the sheet and its book (written only when renamed: formulas are read
        // by other threads).
        if (const QString& name = l.Target->Name(); l.Sheet != name) l.Sheet = name;
        if (!l.Book.isEmpty())
          if (const QString& name = l.Target->Book().Name(); l.Book != name) l.Book = name;
        continue;
      }
      if (TSheet* target = find(l, home)) {
        target->NoteLinked();
        l.Target = target;
        if (aside) aside->Found.push_back(&l);
        changed = true;
      }
    }
    return changed;
  };
  ChangeFormulas(resolve, [&](std::int32_t id) {
    if (aside) aside->Changed.push_back(id);
    else Invalidate(id);
  });
  for (auto& b : FBooks)
    for (const TDefinedName* n : b->Names()) resolve(const_cast<TFormula&>(n->Formula()), *b);
}

void TWorkspace::BuildStructureAside() {
  if (!FStructureStale || FAside) return;
  auto aside = std::make_unique<TStructureAside>();
  ResolveLinks(aside.get());
  // The build reads the formula table, the formulas, the books' sheets and names: what writes
  // them calls StructureChanging first. It writes the ranks, circles and flags of the table's
  // formulas, which nothing reads while the structure is stale.
  TStructureAside& a = *aside;
  a.Thread = std::thread([this, &a] {
    try {
      a.Graph.Build(*this, true);
    } catch (...) {
      a.Error = std::current_exception();
    }
  });
  FAside = std::move(aside);
}

bool TWorkspace::TakeStructureAside(bool readers) {
  if (!FAside) return false;
  if (FAside->Thread.joinable()) FAside->Thread.join();
  if (FAside->Error) {
    DropStructureAside(); // built again by the recalculation, which meets the error in its turn
    return false;
  }
  const std::unique_ptr<TStructureAside> aside = std::move(FAside);
  *FGraph = std::move(aside->Graph);
  if (!readers) FGraph->ForgetReaders();
  // As the recalculation's own resolution would have marked them.
  for (std::int32_t id : aside->Changed) Invalidate(id);
  FStructureStale = false;
  FEditedFormulas.clear();
  return true;
}

void TWorkspace::DropStructureAside() {
  const std::unique_ptr<TStructureAside> aside = std::move(FAside);
  if (aside->Thread.joinable()) aside->Thread.join();
  for (TSheetLink* l : aside->Found) l->Target = nullptr;
}

TDependencyGraph& TWorkspace::Graph() {
  StructureChanging();
  return *FGraph;
}

bool& TWorkspace::RepeatQuietRecalcs() {
  static bool on = false;
  return on;
}

bool TWorkspace::NothingWaits(const TWorkbook& book) {
  if (FStructureStale || FNamesChanged || FEverythingWaits || !FPendingChanges.empty() || !FEditedFormulas.empty()) return false;
  const auto it = FDirty.find(&book);
  if (it == FDirty.end()) return true;
  for (std::int32_t id : it->second) {
    const TFormulaCell& fc = FFormulas[id];
    if (!fc.Formula) continue;
    const TCellSlot* s = fc.Sheet->Slot(fc.Row, fc.Col);
    if (s && s->Formula == id && (s->Flags & kSlotDirty)) return false;
  }
  return true;
}

TRecalcResult TWorkspace::Recalc(TWorkbook& book) {
  // Volatile formulas are computed at every recalculation: when the last one of this book found
  // every value as it was and nothing changed since, this one would too.
  if (const auto quiet = FQuiet.find(&book); !RepeatQuietRecalcs() && quiet != FQuiet.end() && quiet->second.Stamp == FContentStamp && NothingWaits(book)) {
    TRecalcResult r;
    r.Cycles = quiet->second.Cycles;
    FLastCycles = r.Cycles;
    return r;
  }
  const std::uint64_t before = FContentStamp;
  FClockRead.store(false, std::memory_order_relaxed);
  TRecalcResult r = TRecalculator(*this).Run(&book, false);
  if (FContentStamp == before && !FClockRead.load(std::memory_order_relaxed))
    FQuiet[&book] = {FContentStamp, r.Cycles};
  else
    FQuiet.erase(&book);
  return r;
}
TRecalcResult TWorkspace::RecalcAll() { return TRecalculator(*this).Run(nullptr, false); }
TRecalcResult TWorkspace::FullRecalc() { return TRecalculator(*this).Run(nullptr, true); }
bool TWorkspace::RecalcAllWaiting(const std::vector<const TWorkbook*>& apart) { return TRecalculator(*this).RunAllWaiting(apart); }

} // namespace zelvane::sheet
