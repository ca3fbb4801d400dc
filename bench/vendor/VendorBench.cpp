// One value of a company's year from the table store once its table is open, and the first value
// of a load (the database listed, the table read), on 200 companies of three years and 1,500 codes.
#include "converter/core/ConversionRun.h"
#include "main/imports/CompanyLoad.h"
#include "main/imports/tests/CompanyLoadFixture.h"
#include "platform/vendor/VendorStore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zelvane;

namespace {

constexpr int kCompanies = 200;
constexpr int kCodes = 1500;

class TNoQuestions : public converter::IConversionHost {
public:
  std::optional<char> ChooseSeparator() override { return ','; }
};

struct TStore {
  QTemporaryDir Dir{QDir::currentPath() + "/vendor-bench-XXXXXX"};
  TStore() {
    QDir().mkpath(Dir.filePath("store/KorvaDVD"));
    QStringList files;
    for (int c = 0; c < kCompanies; ++c) {
      QByteArray text = "\"SOCIETE " + QByteArray::number(c) + "\",\"\",\"2003\",\"2002\",\"2001\"\r\n";
      text += "\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\",\"31/12/2001\"\r\n\"1\",\"NB MOIS\",12,12,12\r\n";
      text += "\"1\",\"-10\"," + QByteArray::number(100000000 + c) + "00012,0,0\r\n";
      for (int k = 0; k < kCodes; ++k)
        text += "\"1\",\"C" + QByteArray::number(k) + "\"," + QByteArray::number(k * 3.5) + ",1,2\r\n";
      const QString path = Dir.filePath(QString("in%1.asc").arg(c));
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(text);
      files << path;
    }
    TNoQuestions host;
    converter::TConversionRun run(files, Dir.filePath("store/KorvaDVD"), {}, [](int) { return QString(); }, &host);
    run.Run();
  }
  QString Folder() const { return Dir.filePath("store"); }
};

TStore& Store() {
  static TStore store;
  return store;
}

void BM_GetDataAccess(benchmark::State& state) {
  vendor::TVendorStore store(Store().Folder());
  store.SetDatabase("KorvaDVD");
  store.GetDataAccess("KorvaDVD", "SOCIETE 7", "EUR", 3, "-1Y", "C1");
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetDataAccess("KorvaDVD", "SOCIETE 7", "EUR", 3, "-1Y", QStringLiteral("C%1").arg(k)));
    k = (k + 1) % kCodes;
  }
}
BENCHMARK(BM_GetDataAccess);

void BM_FirstValueOfALoad(benchmark::State& state) {
  vendor::TVendorStore store(Store().Folder());
  for (auto _ : state) {
    store.SetDatabase("KorvaDVD");
    benchmark::DoNotOptimize(store.GetDataAccess("KorvaDVD", state.range(0) ? "100000007" : "SOCIETE 7", "EUR", 3, "0Y", "C1"));
  }
}
BENCHMARK(BM_FirstValueOfALoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A whole load of three years of one company into a history of 1,500 code rows held in memory,
// the dialogs answered at once: selection, identity, fixed rows and every account row.
void BM_CompanyLoad(benchmark::State& state) {
  vendor::TVendorStore store(Store().Folder());
  for (auto _ : state) {
    imports::testing::TFakeLoadHost host;
    host.Last = 20 + kCodes - 1;
    for (int k = 0; k < kCodes; ++k) host.Code(20 + k, QStringLiteral("C%1").arg(k));
    imports::TCompanyLoad load(host, store);
    load.PreselectedId = QStringLiteral("SOCIETE 7");
    benchmark::DoNotOptimize(load.LoadKorvaCompanies(1, true, true));
    if (host.At(20 + kCodes - 1, 5).Number == 0) state.SkipWithError("nothing loaded");
  }
}
BENCHMARK(BM_CompanyLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
