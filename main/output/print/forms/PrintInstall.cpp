/*
 * Chains printing in front of the shell's existing command handler. "PrintDialog" runs a modal
 * print dialog over the active window, and "RzToolbarButton1" shows the history preview. Any other
 * name goes to the handler that was there before, or returns false if there was none.
 */
#include "main/output/print/forms/PrintInstall.h"

#include "main/output/print/forms/ImprimerDlg.h"
#include "main/output/print/forms/PrintPreviewForm.h"
#include "main/shell/Outputs.h"

#include <QApplication>

namespace zelvane::print::forms {

void InstallPrint() {
  auto previous = app::Outputs().RunCommand;
  app::Outputs().RunCommand = [previous](const QString& name) {
    if (name == QLatin1String("PrintDialog")) { // Ctrl+P outside a graph and the QEV page, and 0x65BC
      TImprimerDlg dialog(QApplication::activeWindow());
      dialog.exec();
      return true;
    }
    if (name == QLatin1String("RzToolbarButton1")) {
      PrintPreviewForm().PreviewHistory();
      return true;
    }
    return previous && previous(name);
  };
}

} // namespace zelvane::print::forms
