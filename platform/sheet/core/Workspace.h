#pragma once
// The workspace: the open books of a dossier, their formulas and the recalculation over all of them.
//
// Typical use:
//   TWorkspace space;
//   TWorkbook& book = space.AddBook("histo.ztw");
//   TSheet& sheet = book.AddSheet("Bilan");
//   sheet.SetNumber(1, 1, 2);
//   sheet.SetFormula(1, 2, "A1*3");      // throws EFormulaError when it does not parse
//   book.Recalc();                        // or space.RecalcAll()
//   sheet.Value(1, 2);                    // 6
//
// Recalculation is never automatic unless a book's AutoRecalc is on: writes mark the formulas that
// depend on them, and Recalc computes them in dependency order. Recalc(book) computes that book's
// waiting formulas, and first any waiting formula of another book that they read; other books'
// formulas are otherwise left for their own Recalc (the caller recalculates book after book, pass
// after pass; a book with nothing waiting costs next to nothing). Volatile
// formulas (TODAY, NOW, INDIRECT, OFFSET) wait at every recalculation of their book.
// Circular references are iterated when every book on the cycle has IterationEnabled, up to the
// smallest IterationMax of them; otherwise the cells of the cycle keep their values and the cycle
// is reported in TRecalcResult.
#include "platform/sheet/core/Workbook.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zelvane::sheet {

struct TFormula;
class TDependencyGraph;
class TRecalculator;

// A cell of the workspace.
struct TCellRef {
  TSheet* Sheet = nullptr;
  int Row = 0;
  int Col = 0;
  // "[histo.ztw]Bilan!C12"
  QString Name() const;
  bool operator==(const TCellRef& o) const = default;
};

struct TRecalcResult {
  // The circular references found and not iterated, each as its cells.
  std::vector<std::vector<TCellRef>> Cycles;
  // The circles iterated that reached their iteration limit before they settled (they wait still:
  // the next recalculation goes on with them).
  std::size_t Unsettled = 0;
  // Formulas evaluated.
  std::size_t Evaluated = 0;
  bool HasCycles() const { return !Cycles.empty(); }
};

// A formula cell of the workspace (engine internal).
struct TFormulaCell {
  TSheet* Sheet = nullptr;
  std::shared_ptr<TFormula> Formula; // anchored to the cell, shared by the sheet's cells of one shape
  int Row = 0;
  std::uint32_t Rank = 0;     // evaluation order
  std::int32_t Cycle = -1;    // index of its circular group, -1 when none
  std::uint16_t Col = 0;      // up to kMaxCols
  std::uint8_t Flags = 0;
};
static_assert(kMaxCols <= 0xFFFF);
constexpr std::uint8_t kFormulaComputing = 1;
constexpr std::uint8_t kFormulaExternalReaders = 2; // read by formulas of other books

class TWorkspace {
public:
  TWorkspace();
  ~TWorkspace();
  TWorkspace(const TWorkspace&) = delete;
  TWorkspace& operator=(const TWorkspace&) = delete;

  // --- books
  // Adds an empty book (no sheets). Throws ESheetError when the name is empty or already used.
  TWorkbook& AddBook(const QString& tableName);
  // Closes a book; references of other books to it keep their text and give #REF!.
  void RemoveBook(TWorkbook& book);
  int BookCount() const { return int(FBooks.size()); }
  TWorkbook& Book(int index) const { return *FBooks.at(index); } // 0-based, in order of adding
  // By table name, without regard to case.
  TWorkbook* FindBook(const QString& tableName) const;

  // --- books read apart (several files read at once, each into a workspace of its own)
  // The book a formula of this workspace names by its table name, and the name the formula keeps
  // for it: a book of this workspace, else what the finder set by ReadApart answers.
  TWorkbook* LinkedBook(const QString& tableName, QString& keptName) const;
  using TBookFinder = std::function<TWorkbook*(const QString& tableName, QString& keptName)>;
  // This workspace reads a book for `home`: formulas read into it find the books Find answers
  // (of any workspace), and keep the names of `home`'s sheets as they stand.
  void ReadApart(const TWorkspace& home, TBookFinder find);
  // Moves a book of `from` whose formulas are not numbered yet to the end of this one's books.
  void TakeBook(TWorkspace& from, TWorkbook& book);

  // --- recalculation
  TRecalcResult Recalc(TWorkbook& book);
  TRecalcResult RecalcAll();
  // Every formula of every book.
  TRecalcResult FullRecalc();
  // Where every formula waits (books just read and filled): computes them all as FullRecalc does,
  // level after level on the worker threads, leaving waiting with their values what recalculating
  // book after book would not compute yet: the formulas of the books `apart` that no other reads,
  // and the circles with all that reads them. The values are those book after book gives. Does
  // nothing (false) when a formula does not wait.
  bool RecalcAllWaiting(const std::vector<const TWorkbook*>& apart);
  // On: a book's recalculation computes its volatile formulas even when its last one changed no
  // value and nothing changed since (for comparing both ways).
  static bool& RepeatQuietRecalcs();
  // Cycles of the last recalculation.
  const std::vector<std::vector<TCellRef>>& LastCycles() const { return FLastCycles; }

  // Clock of TODAY and NOW (the system clock unless set, e.g. by tests).
  void SetClock(std::function<QDateTime()> clock) { FClock = std::move(clock); }
  QDateTime Now() const {
    FClockRead.store(true, std::memory_order_relaxed);
    return FClock ? FClock() : QDateTime::currentDateTime();
  }

  // --- engine internals (formula table, change tracking)
  std::vector<TFormulaCell>& FormulaCells() { return FFormulas; }
  const std::vector<TFormulaCell>& FormulaCells() const { return FFormulas; }
  std::size_t FormulaCount() const { return FFormulas.size() - FFreeFormulas.size(); }
  // Room for this many more formulas (a load knows how many it brings).
  void ReserveFormulas(std::size_t more);
  // Puts a compiled formula into a cell (replacing what was there).
  void StoreFormula(TSheet& sheet, int row, int col, std::shared_ptr<TFormula> formula);
  // Loads that place the cells of several sheets side by side, each sheet on one thread:
  // - PlaceFormula puts a compiled formula into a fresh cell of a sheet that holds no other
  //   formula, and at the end of the sheet's list; it touches nothing shared, and the cell
  //   shows no formula until it is numbered;
  // - AddFormulaRoom (one thread) makes room for all of them at the end of the table and returns
  //   the first id; the order is rebuilt at the next recalculation;
  // - NumberFormulas moves a sheet's list to the ids from first on, in the order of the list
  //   (sheets side by side, in ranges apart);
  // - FormulasPlaced and CellsPlaced (one thread): the formulas [first, first + count) of the
  //   book wait for its recalculation, and the cells written (as many as changed, listed in the
  //   order written when asked for) are taken as CellChanged would have taken each.
  //   (hash: the formula's ShapeHash when known, as TSheet::InternShape takes it);
  static void PlaceFormula(std::vector<std::shared_ptr<TFormula>>& list, TSheet& sheet, TCellSlot& slot, int row, int col,
                           std::shared_ptr<TFormula> formula, std::uint64_t hash = 0);
  std::int32_t AddFormulaRoom(std::size_t count);
  void NumberFormulas(TSheet& sheet, std::vector<std::shared_ptr<TFormula>>& list, std::int32_t first);
  void FormulasPlaced(const TWorkbook& book, std::int32_t first, std::size_t count);
  void CellsPlaced(std::size_t changed, const std::function<void(std::vector<TCellRef>&)>& list);
  // Removes the cell's formula, keeping its value.
  void DropFormula(TSheet& sheet, int row, int col);
  // A constant or formula of this cell changed.
  void CellChanged(TSheet& sheet, int row, int col);
  // Sheets, names or books changed: references are resolved again and the order rebuilt.
  void StructureChanged();
  // Resolves the sheet links here, then builds the order and who reads whom on a thread of its
  // own, from the formulas, sheets and names as they stand, while the caller goes on writing
  // values; the next recalculation takes what it built. Whatever changes the structure meanwhile
  // (a formula set or removed, a sheet, name or book added, renamed or removed) first waits for
  // the build and throws it away: the recalculation then builds as if it had never been.
  void BuildStructureAside();
  // The structure is about to change: a build aside ends and is thrown away.
  void StructureChanging() {
    if (FAside) DropStructureAside();
  }
  void SheetRemoved(TSheet& sheet);
  TDependencyGraph& Graph();
  // Marks a formula as waiting for its book's next recalculation.
  void MarkDirty(std::int32_t formulaId);
  std::vector<std::int32_t>& DirtyList(const TWorkbook& book) { return FDirty[&book]; }
  std::uint64_t Generation() const { return FGeneration; }
  // Bumped whenever a sheet is renamed or deleted: texts naming sheets of their own book may be stale.
  std::uint64_t NameGeneration() const { return FNameGeneration; }
  void NamesChanged() {
    ++FNameGeneration;
    ++FContentStamp;
  }
  // Bumped by whatever may change a computed value: a cell, a formula, the structure, the
  // iteration settings, a value stored by a recalculation.
  void ContentChanged() { ++FContentStamp; }

private:
  friend class TRecalculator;
  struct TStructureAside;
  // Without an aside build, formulas whose links change wait at once; with one, they are noted
  // for the recalculation that takes it, and the links it finds are noted to undo.
  void ResolveLinks(TStructureAside* aside = nullptr);
  // Calls change once for each formula of the table (cells of one shape share it) and calls
  // changed(id) for every cell whose formula it changed (returned true).
  template <class F, class G>
  void ChangeFormulas(F change, G changed);
  // Waits for the build aside; true when it is taken (links resolved, order built; without
  // readers, who reads each cell is found when first asked, as TDependencyGraph::Build leaves it).
  bool TakeStructureAside(bool readers);
  void DropStructureAside();
  // Whether a sheet link of a formula or a defined name answers `linked`: read only, so that
  // nothing is walked twice where no link is to change.
  template <class P>
  bool AnyLink(P linked) const;
  // Marks a formula as waiting, and what reads it.
  void Invalidate(std::int32_t formulaId);

  std::vector<std::unique_ptr<TWorkbook>> FBooks;
  TBookFinder FFindApart;
  std::vector<TFormulaCell> FFormulas;
  std::vector<std::int32_t> FFreeFormulas;
  std::vector<TCellRef> FPendingChanges;
  std::unordered_map<const TWorkbook*, std::vector<std::int32_t>> FDirty; // waiting formulas by book
  bool FNamesChanged = false;
  bool FEverythingWaits = false; // too many changes to trace: every formula waits
  std::unique_ptr<TDependencyGraph> FGraph;
  std::unique_ptr<TStructureAside> FAside;
  std::vector<std::vector<TCellRef>> FLastCycles;
  std::function<QDateTime()> FClock;
  std::uint64_t FGeneration = 0; // bumped by every structural change
  std::uint64_t FNameGeneration = 0;
  bool FStructureStale = true;
  // Formulas set or removed since the order was built, when few enough to fit in place.
  static constexpr std::size_t kMaxEditsInPlace = 16;
  std::vector<std::int32_t> FEditedFormulas;
  void FormulaEdited(std::int32_t id);
  // More changes than formulas: cheaper to let every formula wait than to trace each change.
  std::size_t MaxPendingChanges() const { return std::max<std::size_t>(4096, FormulaCount()); }
  void LetEverythingWait();
  // A book's last recalculation that changed no value and read no clock: recalculated again with
  // nothing changed since, it would give the same values; its cycles as it reported them.
  struct TQuietRun {
    std::uint64_t Stamp = 0;
    std::vector<std::vector<TCellRef>> Cycles;
  };
  std::unordered_map<const TWorkbook*, TQuietRun> FQuiet;
  std::uint64_t FContentStamp = 0;
  mutable std::atomic<bool> FClockRead{false};
  bool NothingWaits(const TWorkbook& book);
};

} // namespace zelvane::sheet
