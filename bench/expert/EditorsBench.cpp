// Saving the knowledge base from the editors: one field of objects.xml changed, the new text read
// back through the readers, a model built from it beside the running one, the file replaced.
#include "SessionExpert.h"
#include "expert/editors/KnowledgeChecks.h"
#include "expert/editors/KnowledgeFile.h"
#include "expert/engine/ObjectsXml.h"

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

} // namespace

BENCHMARK_MAIN();
