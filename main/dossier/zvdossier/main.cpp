// zvdossier load FILE | zvdossier resave IN OUT | zvdossier pdf DOSSIER OUT.pdf [options]
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/DossierTool.h"
#include "main/output/print/PdfCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char** argv) {
  // The PDF pages need fonts: a GUI application (offscreen without a display).
  const bool pdf = argc > 1 && QLatin1String(argv[1]) == QLatin1String("pdf");
  std::unique_ptr<QCoreApplication> app(pdf ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
  QTextStream out(stdout), err(stderr);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (pdf) {
    zelvane::analysis::forms::InstallAnalysisTools();
    return zelvane::print::RunPdfCommand(arguments, QCoreApplication::applicationDirPath(), out, err);
  }
  return zelvane::dossier::RunDossierTool(arguments, QCoreApplication::applicationDirPath(), out, err);
}
