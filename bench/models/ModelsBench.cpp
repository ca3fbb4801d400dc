// Recalculation of the built models in one workspace with a filled dossier: the passes of the
// shell (recalculate, copy the check sources onto their copies) until calc_verif is 0.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/XlsxReader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace zelvane::sheet;

namespace {

struct TModels {
  TWorkspace Space;
  std::vector<std::unique_ptr<TBookFormat>> Formats;
  TWorkbook* Admin = nullptr;
  TWorkbook* Forecast = nullptr;

  TModels() {
    const QDir dir(QStringLiteral(ZELVANE_PROGRAM_DIR));
    for (const char* name : {"admin.ztw", "histo.ztw", "decis.ztw", "annuel.ztw", "tres.ztw", "eval.ztw", "trevix.ztw",
                             "personnel.ztw"}) {
      TWorkbook& book = Space.AddBook(QString::fromLatin1(name));
      Formats.push_back(std::make_unique<TBookFormat>());
      ReadBookFile(dir.filePath(QString::fromLatin1(name)), book, *Formats.back());
    }
    Admin = Space.FindBook("admin.ztw");
    Forecast = Space.FindBook("decis.ztw");
    // Three history years of a small manufacturer and a forecast in each scenario.
    TSheet& h = Space.FindBook("histo.ztw")->Sheet(1);
    const std::pair<const char*, double> boxes[] = {
        {"FF", 800000}, {"FI", 200000}, {"FU", 300000}, {"FW", 150000}, {"FX", 20000}, {"FY", 250000},
        {"FZ", 100000}, {"GA", 60000}, {"GR", 12000}, {"HK", 30000}, {"AP", 300000}, {"AQ", 120000},
        {"AR", 400000}, {"AS", 250000}, {"BL", 80000}, {"BX", 200000}, {"CF", 50000}, {"DA", 100000},
        {"DG", 200000}, {"DI", 96000}, {"DU", 250000}, {"DX", 90000}, {"DY", 60000}};
    for (const auto& [box, v] : boxes)
      for (int r = 20; r < h.LastRow(); ++r)
        if (h.Text(r, 2) == QLatin1String(box))
          for (int c = 3; c <= 5; ++c) h.SetNumber(r, c, v * (1 + 0.1 * (c - 3)));
    for (int k = 0; k < 3; ++k) {
      SetForecast("Composantes", "110100", k, 10000 + 1000 * k);
      SetForecast("Composantes", "110200", k, 120);
      SetForecast("Composantes", "110900", k, 0.3);
      SetForecast("Fact généraux", "710100", k, 100000);
      SetForecast("Fact généraux", "720100", k, 10);
      SetForecast("Fact généraux", "720200", k, 30000);
      SetForecast("Fact généraux", "740100", k, 100000);
      SetForecast("Fact généraux", "740200", k, 0.05);
    }
  }
  static int RowOf(const TSheet& s, const char* code) {
    for (int r = 1; r <= s.LastRow(); ++r)
      if (s.Text(r, s.LastCol()) == QLatin1String(code)) return r;
    throw std::runtime_error(code);
  }
  void SetForecast(const char* sheet, const char* code, int k, double v) {
    TSheet& s = *Forecast->FindSheet(QString::fromUtf8(sheet));
    s.SetNumber(RowOf(s, code), 3 + 2 * k, v);
  }
  double CalcVerif() {
    TSheet* s = nullptr;
    TArea a;
    Admin->NameArea("calc_verif", s, a);
    return s->Value(a.Row1, a.Col1).IsNumber() ? s->Value(a.Row1, a.Col1).AsNumber() : -1;
  }
  void CopyCheckSources() {
    for (const char* pair : {"1", "2", "3"}) {
      TSheet *src = nullptr, *dst = nullptr;
      TArea from, to;
      Admin->NameArea(QStringLiteral("CalcCheck") + pair + '1', src, from);
      Admin->NameArea(QStringLiteral("CalcCheck") + pair + '2', dst, to);
      for (int r = 0; r < from.Rows(); ++r)
        for (int c = 0; c < from.Cols(); ++c) dst->SetValue(to.Row1 + r, to.Col1 + c, src->Value(from.Row1 + r, from.Col1 + c));
    }
  }
  void ClearCopies() {
    for (const char* pair : {"1", "2", "3"}) {
      TSheet* dst = nullptr;
      TArea to;
      Admin->NameArea(QStringLiteral("CalcCheck") + pair + '2', dst, to);
      for (int r = to.Row1; r <= to.Row2; ++r)
        for (int c = to.Col1; c <= to.Col2; ++c) dst->SetValue(r, c, TValue());
    }
  }
  // Passes until the model is stable; First: how the first pass recalculates.
  int Passes(bool full) {
    int passes = 0;
    for (;;) {
      if (full && passes == 0) Space.FullRecalc();
      else Space.RecalcAll();
      ++passes;
      if (passes > 1 && CalcVerif() == 0) return passes;
      if (passes == 10) throw std::runtime_error("the model does not settle");
      CopyCheckSources();
    }
  }
};

void BM_RecalcAllModels(benchmark::State& state) {
  TModels m;
  int passes = 0;
  for (auto _ : state) {
    m.ClearCopies();
    passes = m.Passes(true);
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_RecalcAllModels)->Unit(benchmark::kMillisecond);

// One input changed by Change, then the passes until every book is settled.
template <class F> void RecalcAfter(benchmark::State& state, F change) {
  TModels m;
  m.ClearCopies();
  m.Passes(true);
  int passes = 0;
  for (auto _ : state) {
    change(m);
    passes = m.Passes(false);
  }
  state.counters["passes"] = passes;
}

void BM_RecalcAfterChange(benchmark::State& state) {
  double volume = 10000;
  RecalcAfter(state, [&](TModels& m) { m.SetForecast("Composantes", "110100", 0, volume += 1); });
}
BENCHMARK(BM_RecalcAfterChange)->Unit(benchmark::kMillisecond);

// One forecast input changed (the customer credit of scenario 1, which moves the schedule, the
// balance sheet, the plan and the annual tables), every book settled until calc_verif is 0.
void BM_RecalcForecastAfterInput(benchmark::State& state) {
  int days = 45;
  RecalcAfter(state, [&](TModels& m) { m.SetForecast("Fact g\u00e9n\u00e9raux", "750100", 0, days = days == 45 ? 50 : 45); });
}
BENCHMARK(BM_RecalcForecastAfterInput)->Unit(benchmark::kMillisecond);

} // namespace

// The model books of a dossier read into one workspace from bytes in memory: from their sheets'
// XML (0) or from the compiled cells they carry (1). Wall time: the sheets are read side by side.
void BM_ReadModelBooks(benchmark::State& state) {
  const QDir dir(QStringLiteral(ZELVANE_PROGRAM_DIR));
  std::vector<std::pair<QString, QByteArray>> files;
  std::vector<std::unique_ptr<TLargeBlock>> keep(8);
  for (const char* name : {"admin.ztw", "histo.ztw", "decis.ztw", "annuel.ztw", "tres.ztw", "eval.ztw", "trevix.ztw", "personnel.ztw"})
    files.emplace_back(QString::fromLatin1(name), ReadBookBytes(dir.filePath(QString::fromLatin1(name)), keep[files.size()]));
  TReadLimits limits;
  limits.TakeCompiled = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto space = std::make_unique<TWorkspace>();
    std::vector<std::unique_ptr<TBookFormat>> formats;
    state.ResumeTiming();
    for (const auto& [name, data] : files) {
      formats.push_back(std::make_unique<TBookFormat>());
      ReadXlsx(data, name, space->AddBook(name), *formats.back(), limits);
    }
    state.PauseTiming();
    space.reset(); // taken apart outside the figure
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadModelBooks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
