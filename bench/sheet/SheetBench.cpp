// Workbook engine figures: full recalculation speed over a nine-book workspace, the first
// recalculation of books just filled (book after book, or all at once), an incremental change with
// 1,000 dependents, a book recalculation with nothing waiting, bytes per numeric cell.
#include "bench/RaceBook.h"
#include "platform/sheet/core/Workspace.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <vector>

using namespace zelvane::sheet;

namespace {

constexpr int kBooks = 9;
constexpr int kSheets = 3;
constexpr int kRows = 2000;
constexpr int kFanOut = 1000;

const char* const kBookNames[kBooks] = {"admin.ztw", "histo.ztw", "decis.ztw", "annuel.ztw", "tres.ztw",
                                        "eval.ztw",  "trevix.ztw", "personnel.ztw", "histo-s.ztw"};

// Each sheet: inputs in column A, ten formula columns mixing arithmetic, SUM over ranges, IF and
// references to the previous sheet (the first sheet of a book reads the previous book).
void FillSheet(TSheet& s, int book, int sheet, int rows = kRows) {
  QString prev;
  if (sheet > 1) prev = QStringLiteral("S%1!").arg(sheet - 1);
  else if (book > 0) prev = QStringLiteral("[%1]S%2!").arg(QString::fromLatin1(kBookNames[book - 1])).arg(kSheets);
  for (int r = 1; r <= rows; ++r) {
    s.SetNumber(r, 1, (r % 97) + book + sheet);
    const QString R = QString::number(r);
    const QString top = QString::number(std::max(1, r - 4));
    for (int block = 0; block < 2; ++block) {
      const int c = 2 + block * 5;
      const QString a = ColumnLetters(c - 1), b = ColumnLetters(c), cc = ColumnLetters(c + 1), d = ColumnLetters(c + 2);
      s.SetFormula(r, c, a + R + QStringLiteral("*1.1+1"));
      s.SetFormula(r, c + 1, QStringLiteral("SUM(%1%2:%3%4)").arg(a, top, b, R));
      s.SetFormula(r, c + 2, QStringLiteral("IF(%1%2>100,%1%2-%3%2,%3%2*2)").arg(cc, R, b));
      s.SetFormula(r, c + 3, prev.isEmpty() ? d + R + QStringLiteral("/3") : prev + d + R + QStringLiteral("+") + d + R);
      s.SetFormula(r, c + 4, QStringLiteral("(%1%2+%3%2)/2-$A$1").arg(b, R, ColumnLetters(c + 3)));
    }
  }
}

// Bytes the formulas' room of every sheet took, per formula cell (its blocks come from the heap:
// the heap figures include them).
double FormulaRoomPerFormula(const TWorkspace& space) {
  std::size_t bytes = 0;
  for (int b = 0; b < space.BookCount(); ++b)
    for (int s = 1; s <= space.Book(b).SheetCount(); ++s) bytes += space.Book(b).Sheet(s).FormulaRoom();
  return double(bytes) / double(space.FormulaCount());
}

struct TModel {
  TWorkspace Space;
  TSheet* Fan = nullptr;
  std::size_t Formulas = 0;
  double HeapPerFormula = 0;
  double RoomPerFormula = 0;
  TModel() {
    const std::size_t before = mallinfo2().uordblks;
    for (int b = 0; b < kBooks; ++b) {
      TWorkbook& book = Space.AddBook(QString::fromLatin1(kBookNames[b]));
      for (int s = 1; s <= kSheets; ++s) FillSheet(book.AddSheet(QStringLiteral("S%1").arg(s)), b, s);
    }
    // An input read by exactly 1,000 formulas.
    Fan = &Space.Book(0).AddSheet(QStringLiteral("Fan"));
    Fan->SetNumber(1, 1, 1);
    for (int r = 1; r <= kFanOut; ++r) Fan->SetFormula(r, 2, QStringLiteral("$A$1*%1+1").arg(r));
    Formulas = Space.FormulaCount();
    Space.FullRecalc();
    // Everything the workspace holds (inputs included) per formula cell.
    HeapPerFormula = double(mallinfo2().uordblks - before) / double(Formulas);
    RoomPerFormula = FormulaRoomPerFormula(Space);
  }
};

TModel& Model() {
  static TModel model;
  return model;
}

void BM_FullRecalc(benchmark::State& state) {
  TModel& m = Model();
  std::size_t evaluated = 0;
  for (auto _ : state) evaluated += m.Space.FullRecalc().Evaluated;
  state.counters["formulas"] = double(m.Formulas);
  state.counters["heap bytes/formula"] = m.HeapPerFormula;
  state.counters["formula room bytes/formula"] = m.RoomPerFormula;
  state.counters["evaluations/s"] = benchmark::Counter(double(evaluated), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullRecalc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The nine books just filled, every formula waiting, as a load leaves them (a smaller copy: each
// round fills them again, untimed).
constexpr int kFreshRows = 400;
std::unique_ptr<TWorkspace> FreshBooks() {
  auto space = std::make_unique<TWorkspace>();
  for (int b = 0; b < kBooks; ++b) {
    TWorkbook& book = space->AddBook(QString::fromLatin1(kBookNames[b]));
    for (int s = 1; s <= kSheets; ++s) FillSheet(book.AddSheet(QStringLiteral("S%1").arg(s)), b, s, kFreshRows);
  }
  return space;
}

// The programs' first recalculation after a load: book after book (at_once:0), or every waiting
// formula computed at once on the worker threads (at_once:1).
void BM_FirstRecalc(benchmark::State& state) {
  const bool atOnce = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TWorkspace> space = FreshBooks();
    state.ResumeTiming();
    if (atOnce) {
      if (!space->RecalcAllWaiting({})) state.SkipWithError("a formula did not wait");
    } else {
      for (int b = 0; b < space->BookCount(); ++b) space->Book(b).Recalc();
    }
    state.PauseTiming();
    space.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstRecalc)->ArgName("at_once")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ChangeWith1000Dependents(benchmark::State& state) {
  TModel& m = Model();
  TWorkbook& admin = m.Space.Book(0);
  double v = 1;
  std::size_t evaluated = 0;
  for (auto _ : state) {
    m.Fan->SetNumber(1, 1, ++v);
    evaluated = admin.Recalc().Evaluated;
  }
  state.counters["evaluated"] = double(evaluated);
}
BENCHMARK(BM_ChangeWith1000Dependents)->Unit(benchmark::kMicrosecond);

void BM_RecalcNothingWaiting(benchmark::State& state) {
  TModel& m = Model();
  TWorkbook& book = m.Space.Book(4);
  for (auto _ : state) benchmark::DoNotOptimize(book.Recalc().Evaluated);
}
BENCHMARK(BM_RecalcNothingWaiting)->Unit(benchmark::kMicrosecond);

// A user edits one formula: the order is rebuilt before the recalculation.
void BM_EditFormulaThenRecalc(benchmark::State& state) {
  TModel& m = Model();
  TWorkbook& admin = m.Space.Book(0);
  int k = 0;
  for (auto _ : state) {
    m.Fan->SetFormula(1, 3, QStringLiteral("B%1*2").arg(1 + (++k % kFanOut)));
    benchmark::DoNotOptimize(admin.Recalc().Evaluated);
  }
}
BENCHMARK(BM_EditFormulaThenRecalc)->Unit(benchmark::kMillisecond);

// Setting formulas, as a load does: parse, compile and store (the texts are made beforehand).
void BM_SetFormulas(benchmark::State& state) {
  constexpr int count = 20000;
  std::vector<QString> texts;
  for (int r = 1; r <= count; ++r) texts.push_back(QStringLiteral("IF(A%1>100,SUM(A1:A%1)-A%1,A%1*2)").arg(r));
  for (auto _ : state) {
    state.PauseTiming();
    auto space = std::make_unique<TWorkspace>();
    TSheet& s = space->AddBook(QStringLiteral("load.ztw")).AddSheet(QStringLiteral("L"));
    state.ResumeTiming();
    for (int r = 1; r <= count; ++r) s.SetFormula(r, 2, texts[std::size_t(r - 1)]);
    state.PauseTiming();
    space.reset();
    state.ResumeTiming();
  }
  state.counters["formulas/s"] = benchmark::Counter(double(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetFormulas)->Unit(benchmark::kMillisecond);

// The race's formulas (below) set from prepared texts: rows repeat a few shapes, each compiled once.
void BM_SetRaceFormulas(benchmark::State& state) {
  constexpr int rows = 4000, sheets = 8;
  struct TText {
    int Sheet, Row, Col;
    QString Text;
  };
  std::vector<TText> texts;
  for (int s = 1; s <= sheets; ++s) {
    const QString prev = s == 1 ? QStringLiteral("Saisie") : QStringLiteral("'Calc %1'").arg(s - 1);
    for (int r = 1; r <= rows; ++r) {
      const QString R = QString::number(r);
      texts.push_back({s, r, 1, QStringLiteral("%1!A%2*1.02+%1!B%2").arg(prev, R)});
      texts.push_back({s, r, 2, QStringLiteral("IF(A%1>500,A%1-Saisie!C%1,A%1+Saisie!D%1)").arg(R)});
      texts.push_back({s, r, 3, QStringLiteral("SUM(%1!A%2:F%2)/6").arg(prev, R)});
      texts.push_back({s, r, 4, QStringLiteral("ROUND(B%1*C%1/1000,2)").arg(R)});
      texts.push_back({s, r, 5, QStringLiteral("MAX(A%1,B%1)-MIN(C%1,D%1)").arg(R)});
      texts.push_back({s, r, 6, r % 50 == 0 ? QStringLiteral("SUM(D$1:D%1)").arg(R) : QStringLiteral("E%1+A%1*0.1").arg(R)});
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto space = std::make_unique<TWorkspace>();
    TWorkbook& book = space->AddBook(QStringLiteral("race.ztw"));
    book.AddSheet(QStringLiteral("Saisie"));
    std::vector<TSheet*> calc{nullptr};
    for (int s = 1; s <= sheets; ++s) calc.push_back(&book.AddSheet(QStringLiteral("Calc %1").arg(s)));
    state.ResumeTiming();
    for (const TText& t : texts) calc[std::size_t(t.Sheet)]->SetFormula(t.Row, t.Col, t.Text);
    state.PauseTiming();
    space.reset();
    state.ResumeTiming();
  }
  state.counters["formulas/s"] = benchmark::Counter(double(texts.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetRaceFormulas)->Unit(benchmark::kMillisecond);

// The formulas of the recalculation race (eight sheets of 4,000 rows reading an input sheet and
// each other), set from text and recalculated: the whole heap they take, per formula cell.
void BM_RaceFormulasHeap(benchmark::State& state) {
  constexpr int rows = 4000;
  double heap = 0, room = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    {
      TWorkspace space;
      TWorkbook& book = space.AddBook(QStringLiteral("race.ztw"));
      zelvane::bench::FillRaceBook(book, rows, false);
      space.FullRecalc();
      heap = double(mallinfo2().uordblks - before) / double(space.FormulaCount());
      room = FormulaRoomPerFormula(space);
    }
  }
  state.counters["heap bytes/formula"] = heap;
  state.counters["formula room bytes/formula"] = room;
}
BENCHMARK(BM_RaceFormulasHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

// Heap growth of a 100,000-row sheet of numbers, per cell (the whole heap, not an estimate).
void BM_BytesPerNumericCell(benchmark::State& state) {
  constexpr int rows = 100000, cols = 10;
  double bytes = 0, estimate = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    {
      TWorkspace space;
      TSheet& s = space.AddBook(QStringLiteral("numbers.ztw")).AddSheet(QStringLiteral("N"));
      for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r) s.SetNumber(r, c, r * 0.5 + c);
      space.RecalcAll();
      bytes = double(mallinfo2().uordblks - before) / (double(rows) * cols);
      estimate = double(s.MemoryUsage()) / (double(rows) * cols);
    }
  }
  state.counters["heap bytes/cell"] = bytes;
  state.counters["cell storage bytes/cell"] = estimate;
}
BENCHMARK(BM_BytesPerNumericCell)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
