// zvdossier load FILE | zvdossier resave IN OUT | zvdossier pdf DOSSIER OUT.pdf [options]
// | zvdossier import FILE OUT.zt7 [options] | zvdossier expert-xml DOSSIER [OUT]
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/tool/DossierTool.h"
#include "main/imports/tool/ImportTool.h"
#include "main/output/print/PdfCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char** argv) {
  // The PDF pages need fonts, the imports the workbook layer's fonts: a GUI application (offscreen
  // without a display).
  const bool pdf = argc > 1 && QLatin1String(argv[1]) == QLatin1String("pdf");
  const bool gui = pdf || (argc > 1 && (QLatin1String(argv[1]) == QLatin1String("import") ||
                                        QLatin1String(argv[1]) == QLatin1String("expert-xml")));
  std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
  QTextStream out(stdout), err(stderr);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (zelvane::imports::IsImportToolCommand(arguments)) {
    zelvane::analysis::forms::InstallAnalysisTools();
    return zelvane::imports::RunImportTool(arguments, QCoreApplication::applicationDirPath(), out, err);
  }
  if (pdf) {
    zelvane::analysis::forms::InstallAnalysisTools();
    return zelvane::print::RunPdfCommand(arguments, QCoreApplication::applicationDirPath(), out, err);
  }
  return zelvane::tool::RunDossierTool(arguments, QCoreApplication::applicationDirPath(), out, err);
}
