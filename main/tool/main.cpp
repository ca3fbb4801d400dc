// zvdossier load FILE | zvdossier resave IN OUT | zvdossier pdf DOSSIER OUT.pdf [options]
// | zvdossier import FILE OUT.zt7 [options] | zvdossier expert-xml DOSSIER [OUT]
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/tool/DossierTool.h"
#include "main/imports/tool/ImportTool.h"
#include "main/output/print/PdfCommand.h"
#include "platform/ui/Fonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
  // The PDF pages need fonts, a loaded dossier the row heights of its fonts: a GUI application,
  // offscreen without a display (a terminal, a cron job, a server).
  const QLatin1String command(argc > 1 ? argv[1] : "");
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
  // The analysis tools the program installs at start (sheet objects, row masking).
  zelvane::analysis::forms::InstallAnalysisTools();
  if (zelvane::imports::IsImportToolCommand(arguments))
    return zelvane::imports::RunImportTool(arguments, QCoreApplication::applicationDirPath(), out, err);
  if (pdf) {
    const int code = zelvane::print::RunPdfCommand(arguments, QCoreApplication::applicationDirPath(), out, err);
    // The PDF is written whole or not at all: the process ends without taking the loaded books apart.
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return zelvane::tool::RunDossierTool(arguments, QCoreApplication::applicationDirPath(), out, err);
}
