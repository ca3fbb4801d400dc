// zvdossier load FILE | zvdossier resave IN OUT
#include "main/dossier/DossierTool.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout), err(stderr);
  QStringList arguments = app.arguments();
  arguments.removeFirst();
  return zelvane::dossier::RunDossierTool(arguments, QCoreApplication::applicationDirPath(), out, err);
}
