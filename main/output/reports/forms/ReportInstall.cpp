/*
 * Installs the report window's entries in the shell's output table as lambdas that share one
 * window, created lazily by ShowReport inside the given page. The window is held in a QPointer, so
 * it reads as null once Qt deletes it and the next ShowReport builds a new one. While it is null,
 * the other entries do nothing, and SettleReport answers settled. The notes report is a separate
 * modal form, made and run on each call.
 */
#include "main/output/reports/forms/ReportInstall.h"

#include "main/output/reports/ReportChoices.h"
#include "main/output/reports/forms/FrmReport.h"
#include "main/output/reports/forms/NotesReportForm.h"
#include "main/shell/Outputs.h"
#include "platform/richtext/RichTextEditor.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

namespace {

QPointer<TFrmReport>& Window() {
  static QPointer<TFrmReport> window;
  return window;
}

} // namespace

TFrmReport* ReportWindow() { return Window(); }

void InstallReport() {
  app::IOutputs& outputs = app::Outputs();
  outputs.ShowReport = [](QWidget* page) {
    if (!page) return;
    if (!Window()) {
      Window() = new TFrmReport(page);
      // An existing layout on the page is reused; otherwise a vertical one is created on it.
      auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(Window());
    }
    // This runs on every show, not only when the window is created.
    Window()->ArrangeChoices();
    Window()->show();
    Window()->Editor().setFocus();
  };
  outputs.SelectAllReportParts = [] {
    // Choices are selected even without a window, so one created later starts from them.
    ReportChoices().SelectAll();
    if (!Window()) return;
    Window()->ClearReport();
    Window()->ArrangeChoices();
  };
  // Without a window there is nothing unsaved, so the answer is true.
  outputs.SettleReport = [] { return !Window() || Window()->SettleUnsaved(); };
  outputs.UpdateReportComment = [](const QString& code, const QString& sheet, const QString& book, const QString& rtf) {
    if (Window()) Window()->UpdateComment(code, sheet, book, rtf);
  };
  outputs.ShowNotesReport = [] {
    TNotesReportForm form(QApplication::activeWindow());
    form.Fill();
    form.exec();
  };
}

} // namespace zelvane::reports::forms
