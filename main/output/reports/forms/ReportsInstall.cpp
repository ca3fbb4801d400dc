/*
 * Wraps the shell's RunCommand handler with three command names, each opening its dialog modally
 * over the active window and reporting the command as handled.
 */
#include "main/output/reports/forms/ReportsInstall.h"

#include "main/output/reports/forms/EnregistrerZTW.h"
#include "main/output/reports/forms/ExportExcel.h"
#include "main/output/reports/forms/SendByEmail.h"
#include "main/shell/Outputs.h"

#include <QApplication>

namespace zelvane::reports::forms {

void InstallReports() {
  // The earlier handler is captured by value, so names not matched here still reach it.
  auto previous = app::Outputs().RunCommand;
  app::Outputs().RunCommand = [previous](const QString& name) {
    if (name == QLatin1String("ExporterversExcel1")) {
      ShowExportExcel(QApplication::activeWindow());
      return true;
    }
    if (name == QLatin1String("Envoyerundossierparemail1")) {
      ShowSendByEmail(QApplication::activeWindow());
      return true;
    }
    if (name == QLatin1String("EnregistrerlesZTW1")) {
      ShowEnregistrerZTW(QApplication::activeWindow());
      return true;
    }
    // Gives false when there was no earlier handler or it does not handle the name.
    return previous && previous(name);
  };
}

} // namespace zelvane::reports::forms
