// The main program's shell: dossier parameter reads on the built parameter model.
#include "main/shell/DossierParams.h"
#include "main/shell/ModelBooks.h"
#include "main/shell/ParamCodes.h"
#include "platform/ini/Folders.h"
#include "shared/Books.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// A private configuration folder and the program folder of the build.
void UseBuildFolders() {
  static QTemporaryDir config;
  qputenv("ZELVANE_CONFIG_DIR", config.path().toLocal8Bit());
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
}

void BM_GetParamValue(benchmark::State& state) {
  UseBuildFolders();
  if (!OpenModelBook(shared::biParams)) {
    state.SkipWithError("admin.ztw does not open");
    return;
  }
  const QString codes[] = {param::kDossierName, param::kProductCount, param::kNormalHistory, param::kDeveloperMode};
  std::size_t i = 0, length = 0;
  GetParamValue(codes[0]); // builds the index once
  for (auto _ : state) {
    length += GetParamValue(codes[i++ & 3]).size();
  }
  benchmark::DoNotOptimize(length);
  shared::ReleaseBooks();
}
BENCHMARK(BM_GetParamValue);

} // namespace

BENCHMARK_MAIN();
