// The dependency graph on long columns (whole runs of formula cells read through one node) and on
// workspaces large enough to build it on several threads.
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/core/WorkerThreads.h"

#include "platform/sheet/calc/DependencyGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelvane::sheet {
namespace {

// Enough formulas of their own to take the threaded build, or none.
void AddFiller(TSheet& sheet, int count) {
  for (int r = 1; r <= count; ++r) sheet.SetFormula(r, 26, QStringLiteral("%1*2").arg(r));
}

const TFormulaCell& Cell(TWorkspace& space, const TSheet& sheet, int row, int col) {
  return space.FormulaCells()[std::size_t(sheet.Slot(row, col)->Formula)];
}

// Column A: A_r = r as a chain written bottom-up; column B: running totals SUM(A$1:A_r); column
// C: sums over spans that start and end on either side of the runs' boundaries (64 cells).
TEST(GraphLongColumns, SpansOverRunsKeepOrderAndValues) {
  const int n = 300;
  const std::vector<std::pair<int, int>> spans = {{1, 64},  {1, 65},   {2, 129},  {63, 192}, {64, 128},
                                                  {65, 300}, {100, 100}, {1, 300}, {129, 192}, {190, 260}};
  for (const int filler : {0, 5000}) {
    SCOPED_TRACE(filler);
    TWorkspace space;
    TSheet& s = space.AddBook(QStringLiteral("admin.ztw")).AddSheet(QStringLiteral("P"));
    AddFiller(s, filler);
    // Readers first, so that no order can come from the order of writing.
    for (int r = 1; r <= n; ++r) s.SetFormula(r, 2, QStringLiteral("SUM(A$1:A%1)").arg(r));
    for (std::size_t k = 0; k < spans.size(); ++k)
      s.SetFormula(int(k) + 1, 3, QStringLiteral("SUM(A%1:A%2)").arg(spans[k].first).arg(spans[k].second));
    for (int r = n; r >= 2; --r) s.SetFormula(r, 1, QStringLiteral("A%1+1").arg(r - 1));
    s.SetNumber(1, 1, 1);
    const TRecalcResult result = space.RecalcAll();
    EXPECT_TRUE(result.Cycles.empty());

    // Every formula after all it reads, whatever the values say (cells read early are computed
    // on demand, which would hide a wrong order).
    auto expectAfterColumnA = [&](int row, int col, int from, int to) {
      const std::uint32_t rank = Cell(space, s, row, col).Rank;
      for (int r = std::max(from, 2); r <= to; ++r)
        ASSERT_LT(Cell(space, s, r, 1).Rank, rank) << "row " << row << " col " << col << " reads A" << r;
    };
    for (int r = 3; r <= n; ++r) expectAfterColumnA(r, 1, r - 1, r - 1);
    for (int r = 1; r <= n; ++r) expectAfterColumnA(r, 2, 1, r);
    for (std::size_t k = 0; k < spans.size(); ++k) expectAfterColumnA(int(k) + 1, 3, spans[k].first, spans[k].second);

    for (int base : {0, 10}) { // A1 = 1, then A1 = 11: every sum follows the change
      SCOPED_TRACE(base);
      if (base) {
        s.SetNumber(1, 1, 1 + base);
        space.RecalcAll();
      }
      auto sum = [&](long long a, long long b) { return double((a + b) * (b - a + 1) / 2 + base * (b - a + 1)); };
      EXPECT_EQ(s.Number(n, 1), n + base);
      for (int r : {1, 63, 64, 65, 128, 129, 200, 300}) EXPECT_EQ(s.Number(r, 2), sum(1, r)) << "B" << r;
      for (std::size_t k = 0; k < spans.size(); ++k)
        EXPECT_EQ(s.Number(int(k) + 1, 3), sum(spans[k].first, spans[k].second)) << "C" << k + 1;
    }
  }
}

// Areas starting and ending on formula cells, in the gaps between them, before the first and after
// the last, over columns whose formulas are dense, a row in three, or a row in seven: each reader
// comes after every formula of its area, and the formulas read from another book, and those only,
// are marked so, whatever the sequence of overlapping, nested, touching or apart areas.
TEST(GraphColumns, AreasOverDenseAndSparseColumns) {
  for (const int filler : {0, 5000})
    for (const int step : {1, 3, 7}) {
      SCOPED_TRACE(testing::Message() << "filler " << filler << " step " << step);
      TWorkspace space;
      TSheet& s = space.AddBook(QStringLiteral("admin.ztw")).AddSheet(QStringLiteral("P"));
      AddFiller(s, filler);
      const int count = 40, first = 10, last = first + (count - 1) * step;
      std::vector<int> bounds = {1, first - 1, first, first + 1, first + step - 1, first + step, first + 5 * step + 1,
                                 last - step, last - 1, last, last + 1, last + 50};
      std::sort(bounds.begin(), bounds.end());
      bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
      std::vector<std::pair<int, int>> areas;
      for (int a : bounds)
        for (int b : bounds)
          if (a <= b) areas.push_back({a, b});
      // Readers first, so that no order can come from the order of writing.
      for (std::size_t k = 0; k < areas.size(); ++k)
        s.SetFormula(int(k) + 1, 3, QStringLiteral("SUM(A%1:A%2)").arg(areas[k].first).arg(areas[k].second));
      TSheet& h = space.AddBook(QStringLiteral("histo.ztw")).AddSheet(QStringLiteral("H"));
      const std::vector<std::pair<int, int>> external = {
          {first + 5 * step, first + 9 * step},      {first + 6 * step, first + 7 * step},   // nested
          {first + 20 * step, first + 22 * step},    {first + 8 * step, first + 12 * step},  // apart, overlapping
          {first + 13 * step, first + 13 * step},    {first + 12 * step + 1, last - step + 1}, // apart, touching
          {1, first - 1},                            {last + 1, last + 9}};                  // no formula
      for (std::size_t k = 0; k < external.size(); ++k)
        h.SetFormula(int(k) + 1, 1, QStringLiteral("SUM([admin.ztw]P!A%1:A%2)").arg(external[k].first).arg(external[k].second));
      for (int i = 0; i < count; ++i) s.SetFormula(first + i * step, 1, QStringLiteral("%1*1").arg(i + 1));
      space.RecalcAll();

      for (std::size_t k = 0; k < areas.size(); ++k) {
        const std::uint32_t rank = Cell(space, s, int(k) + 1, 3).Rank;
        double sum = 0;
        for (int i = 0; i < count; ++i) {
          const int row = first + i * step;
          if (row < areas[k].first || row > areas[k].second) continue;
          sum += i + 1;
          ASSERT_LT(Cell(space, s, row, 1).Rank, rank) << "C" << k + 1 << " reads A" << row;
        }
        EXPECT_EQ(s.Number(int(k) + 1, 3), sum) << "C" << k + 1;
      }
      for (int i = 0; i < count; ++i) {
        const int row = first + i * step;
        const bool read = std::any_of(external.begin(), external.end(),
                                      [&](const auto& e) { return row >= e.first && row <= e.second; });
        EXPECT_EQ((Cell(space, s, row, 1).Flags & kFormulaExternalReaders) != 0, read) << "A" << row;
      }
    }
}

// A formula inside a long column that reads a span holding itself is a circle of its own; its
// neighbours in the same run, and formulas reading spans that end or start just beside them, are not.
TEST(GraphLongColumns, CellReadingItsOwnRunIsACircle) {
  for (const int filler : {0, 5000}) {
    SCOPED_TRACE(filler);
    TWorkspace space;
    TSheet& s = space.AddBook(QStringLiteral("admin.ztw")).AddSheet(QStringLiteral("P"));
    AddFiller(s, filler);
    for (int r = 1; r <= 200; ++r) s.SetFormula(r, 1, QStringLiteral("%1*1").arg(r));
    s.SetFormula(100, 1, QStringLiteral("SUM(A1:A200)"));
    s.SetFormula(10, 1, QStringLiteral("SUM(A11:A99)"));   // starts inside the first run of 64
    s.SetFormula(190, 1, QStringLiteral("SUM(A101:A189)")); // ends inside the third run
    s.SetFormula(1, 2, QStringLiteral("SUM(A1:A200)")); // reads the circle, is not in it
    const TRecalcResult result = space.RecalcAll();
    ASSERT_EQ(result.Cycles.size(), 1u);
    ASSERT_EQ(result.Cycles[0].size(), 1u);
    EXPECT_EQ(result.Cycles[0][0].Row, 100);
    EXPECT_EQ(result.Cycles[0][0].Col, 1);
    EXPECT_EQ(s.Number(99, 1), 99);
    EXPECT_EQ(s.Number(101, 1), 101);
    EXPECT_LT(Cell(space, s, 100, 1).Rank, Cell(space, s, 1, 2).Rank);
    EXPECT_LT(Cell(space, s, 200, 1).Rank, Cell(space, s, 1, 2).Rank);
  }
}

// A reader in another book computed before the circle it reads was iterated: once the circle
// settles on new values, the reader waits again, also when it reads the circle's cells only
// through whole runs of its column.
TEST(GraphOtherBooks, ReaderWaitsAgainWhenACircleItReadsSettles) {
  for (const int filler : {0, 5000}) {
    SCOPED_TRACE(filler);
    TWorkspace space;
    TWorkbook& admin = space.AddBook(QStringLiteral("admin.ztw"));
    TSheet& p = admin.AddSheet(QStringLiteral("P"));
    admin.SetIterationEnabled(true);
    admin.SetIterationMax(200);
    admin.SetIterationMaxChange(1e-12);
    AddFiller(p, filler);
    // A1 = A128 / 2 + E1, A_r = A_(r-1): every cell of the circle settles on 2 * E1.
    p.SetNumber(1, 5, 1);
    p.SetFormula(1, 1, QStringLiteral("A128/2+E1"));
    for (int r = 2; r <= 128; ++r) p.SetFormula(r, 1, QStringLiteral("A%1").arg(r - 1));
    TWorkbook& histo = space.AddBook(QStringLiteral("histo.ztw"));
    TSheet& h = histo.AddSheet(QStringLiteral("H"));
    h.SetFormula(1, 1, QStringLiteral("SUM([admin.ztw]P!A1:A128)")); // two whole runs of 64
    h.SetFormula(2, 1, QStringLiteral("[admin.ztw]P!A128"));
    space.RecalcAll();
    EXPECT_NEAR(h.Number(1, 1), 256, 1e-6);
    EXPECT_NEAR(h.Number(2, 1), 2, 1e-9);

    p.SetNumber(1, 5, 2);
    histo.Recalc(); // reads the circle's old values: circles are not computed on demand
    EXPECT_NEAR(h.Number(1, 1), 256, 1e-6);
    admin.Recalc();
    EXPECT_NEAR(p.Number(128, 1), 4, 1e-9);
    histo.Recalc();
    EXPECT_NEAR(h.Number(1, 1), 512, 1e-6);
    EXPECT_NEAR(h.Number(2, 1), 4, 1e-9);
  }
}

// The graph of a large workspace is built on as many threads as the machine has, each taking a
// share of the formulas or of the sheets read. On one, two or more threads it must come out the
// same: the order, its levels, the circles, who reads each cell (in the same sequence) and the
// flags; whether a circle is, or a formula is read by one before it in the table (near the end of
// the table, once most levels are known), or neither.
TEST(GraphThreads, SameGraphOnOneTwoOrMoreThreads) {
  enum class TShape { Circle, ReadBeforeWritten, Plain };
  struct TBuilt {
    std::vector<std::int32_t> Order;
    std::vector<std::int32_t> LevelStarts;
    std::vector<std::vector<std::int32_t>> Cycles;
    std::vector<std::vector<std::int32_t>> Readers; // of every cell of the sheets' first rows and columns
    std::vector<int> Flags;
    std::vector<double> Values;
  };
  auto build = [](int threads, TShape shape) {
    SetWorkerThreads(threads);
    TWorkspace space;
    TWorkbook& admin = space.AddBook(QStringLiteral("admin.ztw"));
    TWorkbook& histo = space.AddBook(QStringLiteral("histo.ztw"));
    std::vector<TSheet*> sheets;
    for (int i = 1; i <= 4; ++i) sheets.push_back(&admin.AddSheet(QStringLiteral("S%1").arg(i)));
    sheets.push_back(&histo.AddSheet(QStringLiteral("H")));
    for (int r = 1; r <= 300; ++r) sheets[0]->SetNumber(r, 1, r % 17);
    for (std::size_t i = 1; i < sheets.size(); ++i) {
      TSheet& s = *sheets[i];
      const QString prev = (i == 4 ? QStringLiteral("[admin.ztw]") : QString()) + sheets[i - 1]->Name();
      for (int r = 1; r <= 300; ++r) {
        s.SetFormula(r, 1, QStringLiteral("%1!A%2*2+%1!B%2").arg(prev).arg(r));           // a cell of the sheet before
        s.SetFormula(r, 2, QStringLiteral("SUM(A$1:A%1)").arg(r));                         // running total, whole runs
        s.SetFormula(r, 3, QStringLiteral("SUM(%1!A%2:B%3)").arg(prev).arg(r).arg(r + 40)); // a span of two columns
        s.SetFormula(r, 4, QStringLiteral("SUM(%1!A%2:AH%2)").arg(prev).arg(r));          // a wide row
      }
    }
    if (shape == TShape::Circle) {
      sheets[2]->SetFormula(1, 6, QStringLiteral("G1+1")); // a circle of two
      sheets[2]->SetFormula(1, 7, QStringLiteral("F1+1"));
    } else if (shape == TShape::ReadBeforeWritten) {
      sheets[4]->SetFormula(300, 6, QStringLiteral("G300+1"));
      sheets[4]->SetFormula(300, 7, QStringLiteral("A300*3"));
    }
    const TRecalcResult result = space.RecalcAll();
    EXPECT_EQ(result.Cycles.size(), shape == TShape::Circle ? 1u : 0u);
    TBuilt b;
    const TDependencyGraph& graph = space.Graph();
    b.Order = graph.Order();
    b.LevelStarts = graph.LevelStarts();
    EXPECT_EQ(b.LevelStarts.empty(), shape == TShape::Circle);
    // Every formula out of a circle comes before those that read it, and on a lower level.
    const auto& formulas = space.FormulaCells();
    std::vector<std::size_t> level(formulas.size());
    for (std::size_t l = 0; l + 1 < b.LevelStarts.size(); ++l)
      for (std::int32_t k = b.LevelStarts[l]; k < b.LevelStarts[l + 1]; ++k) level[std::size_t(b.Order[k])] = l;
    int misplaced = 0;
    for (std::size_t id = 0; id < formulas.size(); ++id) {
      const TFormulaCell& fc = formulas[id];
      if (!fc.Formula || fc.Cycle >= 0) continue;
      graph.ForEachDependent(fc.Sheet, fc.Row, fc.Col, [&](std::int32_t d) {
        const TFormulaCell& reader = formulas[std::size_t(d)];
        if (reader.Cycle < 0 && (reader.Rank <= fc.Rank || (!b.LevelStarts.empty() && level[std::size_t(d)] <= level[id])))
          ++misplaced;
      });
    }
    EXPECT_EQ(misplaced, 0);
    b.Cycles = graph.Cycles();
    for (TSheet* s : sheets)
      for (int r = 1; r <= 300; ++r)
        for (int c = 1; c <= 40; ++c) {
          if (r > 1 && c > 2) continue;
          b.Readers.emplace_back();
          graph.ForEachDependent(s, r, c, [&](std::int32_t id) { b.Readers.back().push_back(id); });
          b.Values.push_back(s->Number(r, c));
        }
    for (const TFormulaCell& fc : space.FormulaCells()) b.Flags.push_back(fc.Flags);
    SetWorkerThreads(0);
    return b;
  };
  for (const TShape shape : {TShape::Circle, TShape::ReadBeforeWritten, TShape::Plain}) {
    SCOPED_TRACE(int(shape));
    const TBuilt one = build(1, shape);
    ASSERT_GT(one.Order.size(), 4096u); // large enough to be built on several threads
    EXPECT_FALSE(std::all_of(one.Flags.begin(), one.Flags.end(), [](int f) { return f == 0; })); // read by the other book
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      const TBuilt more = build(threads, shape);
      EXPECT_EQ(more.Order, one.Order);
      EXPECT_EQ(more.LevelStarts, one.LevelStarts);
      EXPECT_EQ(more.Cycles, one.Cycles);
      EXPECT_EQ(more.Readers, one.Readers);
      EXPECT_EQ(more.Flags, one.Flags);
      EXPECT_EQ(more.Values, one.Values);
    }
  }
}

// After a full recalculation, who reads each cell is found when first asked: changes and
// formulas edited afterwards, before and after that, must still reach their readers.
TEST(GraphReaders, FoundWhenFirstAskedAfterAFullRecalculation) {
  for (const int filler : {0, 5000}) {
    SCOPED_TRACE(filler);
    for (const bool askedFirst : {false, true}) {
      SCOPED_TRACE(askedFirst);
      TWorkspace space;
      TWorkbook& book = space.AddBook(QStringLiteral("admin.ztw"));
      TSheet& in = book.AddSheet(QStringLiteral("In"));
      TSheet& out = book.AddSheet(QStringLiteral("Out"));
      AddFiller(out, filler);
      in.SetNumber(1, 1, 2);
      in.SetNumber(2, 1, 10);
      out.SetFormula(1, 1, QStringLiteral("In!A1*3"));
      out.SetFormula(1, 2, QStringLiteral("A1+1"));
      space.FullRecalc();
      EXPECT_EQ(out.Number(1, 2), 7);
      if (askedFirst) {
        in.SetNumber(1, 1, 4); // finds the readers
        book.Recalc();
        EXPECT_EQ(out.Number(1, 2), 13);
      }
      out.SetFormula(1, 3, QStringLiteral("In!A2+B1")); // fitted into the order
      book.Recalc();
      in.SetNumber(2, 1, 20);
      in.SetNumber(1, 1, 5);
      book.Recalc();
      EXPECT_EQ(out.Number(1, 2), 16);
      EXPECT_EQ(out.Number(1, 3), 36);
    }
  }
}

// Areas wider than a column interval, a row or a few, tall or far down: a change inside one
// reaches its readers, a change just outside does not.
TEST(GraphReaders, WideAreasFoundByTheirRows) {
  struct TCase {
    int Row1, Row2;
  };
  const TCase cases[] = {{1, 1}, {2, 3}, {3, 4}, {7, 70}, {10, 1000}, {300000, 300001}};
  const int n = int(std::size(cases));
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("admin.ztw"));
  TSheet& in = book.AddSheet(QStringLiteral("In"));
  TSheet& out = book.AddSheet(QStringLiteral("Out"));
  for (int i = 0; i < n; ++i)
    out.SetFormula(i + 1, 1, QStringLiteral("SUM(In!B%1:AM%2)").arg(cases[i].Row1).arg(cases[i].Row2));
  space.FullRecalc();
  auto sums = [&] {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(out.Number(i + 1, 1));
    return v;
  };
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const int row = cases[i].Row2;
    std::vector<double> expected = sums();
    in.SetNumber(row, 39, in.Number(row, 39) + 1); // AM, inside every area over the row
    book.Recalc();
    for (int j = 0; j < n; ++j) expected[std::size_t(j)] += cases[j].Row1 <= row && row <= cases[j].Row2 ? 1 : 0;
    EXPECT_EQ(sums(), expected);
    in.SetNumber(row, 40, 1000); // AN, outside them all
    book.Recalc();
    EXPECT_EQ(sums(), expected);
  }
}

// A large workspace without circles is computed level by level, the large levels on several
// threads. Whatever the thread count, every cell must come out as the plain computation in
// order gives it: numbers, texts (stored by the calling thread), errors, formulas with names or
// INDIRECT (left to the calling thread), readers in another book; and again after the inputs
// change so that texts become numbers and numbers texts.
TEST(GraphThreads, LevelByLevelGivesTheValuesOfThePlainOrder) {
  using TCells = std::vector<TValue>;
  auto compute = [](int threads, bool levels) {
    SetWorkerThreads(threads);
    TWorkspace space;
    TWorkbook& admin = space.AddBook(QStringLiteral("admin.ztw"));
    TWorkbook& histo = space.AddBook(QStringLiteral("histo.ztw"));
    std::vector<TSheet*> sheets{&admin.AddSheet(QStringLiteral("In"))};
    for (int i = 1; i <= 3; ++i) sheets.push_back(&admin.AddSheet(QStringLiteral("S%1").arg(i)));
    sheets.push_back(&histo.AddSheet(QStringLiteral("H")));
    admin.DefineName(QStringLiteral("Rate"), QStringLiteral("In!$C$1"));
    const int rows = 1000;
    auto inputs = [&](int shift) {
      for (int r = 1; r <= rows; ++r) {
        sheets[0]->SetNumber(r, 1, (r + shift) % 17);
        sheets[0]->SetNumber(r, 2, (r * 3 + shift) % 11);
      }
      sheets[0]->SetNumber(1, 3, 0.5 + shift);
    };
    inputs(0);
    for (std::size_t i = 1; i < sheets.size(); ++i) {
      TSheet& s = *sheets[i];
      const QString prev = (i == 4 ? QStringLiteral("[admin.ztw]") : QString()) + sheets[i - 1]->Name();
      for (int r = 1; r <= rows; ++r) {
        const QString row = QString::number(r);
        s.SetFormula(r, 1, QStringLiteral("%1!A%2*2+%1!B%2").arg(prev, row));          // the sheet before
        s.SetFormula(r, 2, QStringLiteral("SUM(A$1:A%1)").arg(row));                   // running total
        s.SetFormula(r, 3, QStringLiteral("IF(MOD(A%1,3)=0,\"t\"&A%1,A%1)").arg(row)); // text or number
        s.SetFormula(r, 4, QStringLiteral("1/(In!A%1-5)+C%1").arg(row));               // errors on the way
        s.SetFormula(r, 5, QStringLiteral("A%1*Rate").arg(row));                       // a name
        s.SetFormula(r, 6, QStringLiteral("INDIRECT(\"B\"&ROW())+E%1").arg(row));     // a reference by text
        s.SetFormula(r, 7, QStringLiteral("SUM(%1!A%2:B%3)/COUNT(D%2:E%2)").arg(prev, row).arg(r + 30));
        s.SetFormula(r, 8, QStringLiteral("Missing!A1+G%1").arg(row));                 // #REF!
        // Reading the inputs only, so that the first level is large: text, number or error.
        s.SetFormula(r, 9, QStringLiteral("IF(In!A%1>12,\"x\"&In!B%1,1/(In!A%1-5))").arg(row));
        s.SetFormula(r, 10, QStringLiteral("In!B%1*Rate").arg(row));
        s.SetFormula(r, 11, QStringLiteral("INDIRECT(\"In!A\"&ROW())*2"));
      }
    }
    std::vector<TCells> seen;
    auto snapshot = [&] {
      TCells cells;
      for (TSheet* s : sheets)
        for (int r = 1; r <= rows; ++r)
          for (int c = 1; c <= 11; ++c) cells.push_back(s->Value(r, c));
      seen.push_back(std::move(cells));
    };
    for (const int shift : {0, 1}) {
      inputs(shift);
      if (levels) space.FullRecalc();
      else space.RecalcAll();
      snapshot();
    }
    if (levels) {
      // Formulas of a level read only formulas of lower levels.
      const TDependencyGraph& graph = space.Graph();
      EXPECT_FALSE(graph.LevelStarts().empty());
      std::vector<std::size_t> level(space.FormulaCells().size());
      for (std::size_t l = 0; l + 1 < graph.LevelStarts().size(); ++l)
        for (std::int32_t k = graph.LevelStarts()[l]; k < graph.LevelStarts()[l + 1]; ++k) level[graph.Order()[k]] = l;
      for (std::size_t id = 0; id < level.size(); ++id) {
        const TFormulaCell& fc = space.FormulaCells()[id];
        graph.ForEachDependent(fc.Sheet, fc.Row, fc.Col, [&](std::int32_t d) { EXPECT_GT(level[d], level[id]); });
      }
    }
    SetWorkerThreads(0);
    return seen;
  };
  const auto plain = compute(1, false);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_NE(plain[0], plain[1]);
  auto count = [&](const TCells& cells, auto is) { return std::count_if(cells.begin(), cells.end(), is); };
  for (const TCells& cells : plain) {
    EXPECT_GT(count(cells, [](const TValue& v) { return v.IsText(); }), 100);
    EXPECT_GT(count(cells, [](const TValue& v) { return v.IsError() && v.AsError() == TErrorKind::Div0; }), 10);
  }
  for (const int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(compute(threads, true), plain);
  }
}

} // namespace
} // namespace zelvane::sheet
