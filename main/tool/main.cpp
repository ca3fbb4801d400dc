// zvdossier load FILE | zvdossier resave IN OUT | zvdossier pdf DOSSIER OUT.pdf [options]
// | zvdossier import FILE OUT.zt7 [options] | zvdossier expert-xml DOSSIER [OUT] | capture-raz,
// example, write-models; --ias-ifrs with any; --help lists them.
#include "main/analysis/WindowlessTools.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/tool/DossierTool.h"
#include "main/imports/tool/ImportTool.h"
#include "main/output/print/PdfCommand.h"
#include "platform/sheet/core/LargePages.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/Fonts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using zelvane::dossier::TToolBooks;

// The folder that QCoreApplication::applicationDirPath gives, before the application is made.
QString ProgramFolderBeforeApplication() {
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

// The models of the dossier that the command loads, begun before the application is made (see
// BeginModelsForTool): a guess, which costs a second read when the load asks for others.
void BeginModelsOfCommand(int argc, char** argv) {
  QStringList a;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--ias-ifrs") != 0) a << QString::fromLocal8Bit(argv[i]);
  const QString command = a.value(0);
  QString file;
  TToolBooks books = TToolBooks::All;
  if ((command == QLatin1String("load") && a.size() == 2) || (command == QLatin1String("pdf") && a.size() >= 3) ||
      (command == QLatin1String("resave") && (a.size() == 3 || (a.size() == 4 && a[3] == QLatin1String("--force")))))
    file = a[1];
  else if (command == QLatin1String("expert-xml") && (a.size() == 2 || a.size() == 3)) {
    file = a[1];
    books = TToolBooks::WithoutValuation;
  } else if (command == QLatin1String("import") && a.size() >= 3 && QFileInfo(a[2]).isFile())
    file = a[2]; // into a dossier that exists
  if (!file.isEmpty()) zelvane::dossier::BeginModelsForTool(QFileInfo(file).absoluteFilePath(), ProgramFolderBeforeApplication(), books);
}

} // namespace

int main(int argc, char** argv) {
  // A run loads the models and a dossier (about 65 MiB at the peak with the readers' heaps) and
  // ends; the models are read side by side.
  zelvane::sheet::PrepareProcessHeap(std::size_t(80) << 20, true);
  zelvane::text::ReadLocalTimeZoneOnce();
  // The PDF pages need fonts, a loaded dossier the row heights of its fonts: a GUI application,
  // offscreen without a display (a terminal, a cron job, a server).
  // The command is the first argument but the view option, wherever that stands.
  int first = 1;
  while (first < argc && std::strcmp(argv[first], "--ias-ifrs") == 0) ++first;
  const QLatin1String command(first < argc ? argv[first] : "");
  const bool pdf = command == QLatin1String("pdf");
  const bool gui = pdf || command == QLatin1String("import") || command == QLatin1String("expert-xml") ||
                   command == QLatin1String("load") || command == QLatin1String("resave");
  if (gui) zelvane::ui::UseOffscreenWithoutDisplay();
  // These commands read the models: the threads that read them start while the dossier's header
  // is read.
  if (gui) zelvane::sheet::StartWorkerThreads(zelvane::sheet::WorkerThreadsUpTo(zelvane::sheet::kMostBookReaders));
  // The models are read while the application starts, in the locale it takes from the environment.
  std::setlocale(LC_ALL, "");
  BeginModelsOfCommand(argc, argv);
  std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
  if (gui) zelvane::ui::InstallFontSubstitutes();
  // The program's debug traces stay out of the tool's error output.
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
  QTextStream out(stdout), err(stderr);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  // The analysis tools the program installs at start that need no window (sheet objects, row masking).
  zelvane::analysis::InstallWindowlessTools();
  // "--ias-ifrs" with any command: the dossier in the IAS/IFRS view, as the program's "IAS-IFRS" shows it.
  if (arguments.removeAll(QStringLiteral("--ias-ifrs")) > 0) zelvane::dossier::SetToolIasIfrsView(true);
  const QString programFolder = QCoreApplication::applicationDirPath();
  int code = 0;
  if (zelvane::imports::IsImportToolCommand(arguments)) code = zelvane::imports::RunImportTool(arguments, programFolder, out, err);
  else if (pdf) code = zelvane::print::RunPdfCommand(arguments, programFolder, out, err);
  else code = zelvane::tool::RunDossierTool(arguments, programFolder, out, err);
  // What a command writes is whole once it returns (written under a temporary name, synced and
  // renamed; locks released): every command ends, its outputs flushed, without taking apart the
  // loaded books, the application and the libraries' state.
  out.flush();
  err.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}
