/*
 * Opens a dossier in a real main window inside the test process, pumps the event loop until
 * start-up and loading are done, and prints through the print dialog with its file prompt and PDF
 * opener replaced by lambdas. Books, modules and shell flags are reset before the window is built,
 * and the books are released again after it is destroyed, so successive runs in one process start
 * alike.
 */
#include "ProgramPrintRun.h"

#include "main/dossier/forms/DossierFileServices.h"
#include "main/output/print/forms/ImprimerDlg.h"
#include "main/shell/DossierState.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "shared/Books.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zelvane::print::test {

namespace {

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

} // namespace

void PrintFromTheRunningProgram(const QString& dossier, const QString& pdf, const std::function<void()>& whileOpen,
                                const std::function<void(QDialog& dialog)>& afterPrint) {
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  app::ShellFlags() = app::TShellFlags{};
  {
    app::TZelvaneHistPrev main(QStringList{dossier});
    auto dossierForms = dossier::InstallDossierFiles();
    main.resize(1366, 740);
    main.show();
    const bool opened = WaitFor([] { return !app::ShellFlags().StartingUp; }) &&
                        WaitFor([&] { return dossier::DossierState().CurrentDossierFile == dossier; });
    if (opened) {
      QApplication::processEvents();
      if (whileOpen) whileOpen();
      forms::TImprimerDlg dialog(&main);
      dialog.show();
      dialog.btTous->click();
      // Clicking an already checked box would clear it, so covers are clicked only when unchecked.
      if (!dialog.ckPagesGarde->isChecked()) dialog.ckPagesGarde->click();
      dialog.AskPdfFile = [&](const QString&) { return pdf; };
      // No desktop program opens the file here: the system's "no association".
      dialog.OpenPdf = [](const QString&) { return 31; };
      dialog.btPdf->click();
      if (afterPrint) afterPrint(dialog);
    }
    // Child forms are deleted while the main window still exists, whether or not the dossier
    // opened.
    for (auto& child : app::ChildForms()) delete child.data();
    EXPECT_TRUE(opened) << "the dossier opened in the running program";
  }
  app::SetDossierServices(nullptr);
  shared::ReleaseBooks();
}

} // namespace zelvane::print::test
