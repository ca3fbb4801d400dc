// zvdossier load FILE | zvdossier resave IN OUT | zvdossier pdf DOSSIER OUT.pdf [options]
// | zvdossier import FILE OUT.zt7 [options] | zvdossier expert-xml DOSSIER [OUT]; --ias-ifrs with any.
#include "main/analysis/WindowlessTools.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/tool/DossierTool.h"
#include "main/imports/tool/ImportTool.h"
#include "main/output/print/PdfCommand.h"
#include "platform/sheet/core/LargePages.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/Fonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  // A run loads the models and a dossier (about 60 MiB at the peak) and ends; the models are read
  // side by side.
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
