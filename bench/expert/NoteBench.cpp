// The synthesis note on the sample dossier with the shipped template, its factor charts and
// profile picture: the walk alone, the walk and the PDF file, and a batch run of the program
// from its start to the PDF on disk.
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NotePictures.h"
#include "expert/note/NoteSaver.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zelvane;
using namespace zelvane::expert;

namespace {

struct TNoteSession {
  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope Scope{Sink};
  std::unique_ptr<TExpertSession> Session;
  TExpertConditions Conditions;
  richtext::TRichTextDocument Tx;
  std::unique_ptr<note::TNotePictures> Pictures;

  TNoteSession() {
    TExpertFolders f;
    f.RepertoireExe = QStringLiteral(ZELVANE_PROGRAM_DIR "/expert/");
    f.UserCopies = f.Exchange = Dir.path() + QLatin1Char('/');
    InitExpertDefs(f.RepertoireExe);
    Session = std::make_unique<TExpertSession>(f);
    if (Session->Start() != ecOk) throw std::runtime_error(Session->Error().toStdString());
    Pictures = std::make_unique<note::TNotePictures>(*Session->Builder(), Session->Choix());
  }
  void Generate() {
    TNoteGenerator g(Tx, Conditions, *Session->Builder());
    g.SetPictures(Pictures.get());
    g.GenerateNote(Session->Module().Concepts().document_element());
  }
};

void BM_GenerateNote(benchmark::State& state) {
  TNoteSession s;
  for (auto _ : state) s.Generate();
}
BENCHMARK(BM_GenerateNote)->Unit(benchmark::kMillisecond);

void BM_NoteToPdf(benchmark::State& state) {
  TNoteSession s;
  TNoteSaver saver;
  const QString file = s.Dir.filePath(QStringLiteral("note.pdf"));
  for (auto _ : state) {
    s.Generate();
    if (!saver.Save(s.Tx, file)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_NoteToPdf)->Unit(benchmark::kMillisecond);

void BM_BatchRunToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("ZELVANE_PROGRAM_DIR"));
  for (auto _ : state) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/ZelvaneExpert"),
            {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"),
             QStringLiteral("/FILENAME=") + dir.filePath(QStringLiteral("r")), QStringLiteral("/PDF")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) state.SkipWithError("batch run failed");
  }
}
BENCHMARK(BM_BatchRunToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
