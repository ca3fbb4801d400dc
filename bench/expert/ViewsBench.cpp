// The views on the sample dossier, offscreen: selecting a factor (definition, components,
// diagnostic with its table, chart filled and drawn at 550 x 360), a change of period (model run,
// analysed periods computed, both views refilled), opening the activity-code list.
#include "SessionExpert.h"
#include "expert/note/ApeForm.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "expert/note/ReferencesSectorielles.h"
#include "platform/chart/Chart.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::note;

namespace {

// The session with the program's period table filled.
struct TSession : bench::TSession {
  TSession() : bench::TSession(&Reinitialise()) {}
  static TChoixPeriodes& Reinitialise() {
    ResetEtatVues();
    return EtatVues().Periodes;
  }
};

void BM_SelectFactor(benchmark::State& state) {
  TSession s;
  TfrmConsultationFacteur v;
  v.resize(1100, 750);
  v.show();
  QImage image(550, 360, QImage::Format_RGB32);
  const int n = v.ListBox1()->count();
  int i = 0;
  for (auto _ : state) {
    v.ListBox1()->setCurrentRow(i++ % n);
    QPainter p(&image);
    v.Chart1()->Render(p, QRectF(0, 0, 550, 360));
  }
}
BENCHMARK(BM_SelectFactor)->Unit(benchmark::kMillisecond);

void BM_PeriodChange(benchmark::State& state) {
  TSession s;
  TfrmConsultationFacteur v;
  TfrmAppreciationGlobale a;
  v.show();
  a.show();
  TChoixPeriodes& choix = EtatVues().Periodes;
  int k = 0;
  for (auto _ : state) {
    choix.Selectionne(1 + (k++ % 2), *s.Builder);
    choix.Valide(*s.Builder);
    v.ModeleChange(1);
    a.ModeleChange(1);
  }
}
BENCHMARK(BM_PeriodChange)->Unit(benchmark::kMillisecond);

void BM_OpenNafList(benchmark::State& state) {
  TReferencesSectorielles r;
  r.Naf2003 = false;
  for (auto _ : state) {
    TApeForm f(r, {});
    f.SetNomenclature(true);
    f.show();
    benchmark::DoNotOptimize(f.Vue()->topLevelItemCount());
  }
}
BENCHMARK(BM_OpenNafList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
