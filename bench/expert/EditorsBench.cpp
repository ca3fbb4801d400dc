// Saving the knowledge base from the editors: one field of objects.xml changed, the new text read
// back through the readers, a model built from it beside the running one, the file replaced.
#include "SessionExpert.h"
#include "expert/editors/CoeffEditor.h"
#include "expert/editors/KnowledgeBase.h"
#include "expert/editors/KnowledgeChecks.h"
#include "expert/editors/KnowledgeFile.h"
#include "expert/engine/knowledge/ObjectsXml.h"

#include <benchmark/benchmark.h>

using namespace zelvane::expert;

namespace {

void BM_SaveObjects(benchmark::State& state) {
  bench::TSession s;
  editors::TKnowledgeFile file;
  QString error;
  const QString path = s.Dir.filePath(QStringLiteral("objects.xml"));
  if (!file.Load(path, error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  const QString folder = s.Dir.path();
  TXMLFacteurType f = GetObjects(file.Doc()).facteurs().Items(0);
  int k = 0;
  for (auto _ : state) {
    f.SetText("ValeurMaxStr", QString::number(k++ % 7));
    if (!file.Save(path, [&](const QByteArray& text) { return editors::CheckObjectsText(text, folder); }, error)) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
  }
}
BENCHMARK(BM_SaveObjects)->Unit(benchmark::kMillisecond);

// A coefficient changed in the coefficient editor: the row applied, the totals, the model run
// and the criteria grid.
void BM_CoefficientChange(benchmark::State& state) {
  bench::TSession s;
  editors::TKnowledgeBase base(s.Dir.path(), s.Dir.path(), s.Dir.path());
  editors::TCoeffEditor editor(base, *s.Builder);
  editor.RemplitGrille();
  editor.CalculeTotaux();
  editor.AfficheCriteres();
  if (editor.NbFacteurs() == 0) {
    state.SkipWithError("no factor");
    return;
  }
  QString error;
  int k = 0;
  for (auto _ : state) {
    editor.Haut().SetCell(2, 2, QString::number(1 + k++ % 5));
    if (!editor.ChangeLigne(2, error)) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
  }
}
BENCHMARK(BM_CoefficientChange)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
