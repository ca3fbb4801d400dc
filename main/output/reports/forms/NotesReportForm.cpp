/*
 * A dialog that previews the notes report read only, at 80 percent zoom, with buttons to print,
 * save as PDF and close. Fill writes the report, built from the open dossier's cell notes and its
 * name, into the editor's document. Printing and PDF both output whatever Fill last wrote there. A
 * failure in either shows a message that carries the document's last error.
 */
#include "main/output/reports/forms/NotesReportForm.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/CellNotes.h"
#include "main/dossier/XmlZelvane.h"
#include "main/output/reports/NotesReport.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

TNotesReportForm::TNotesReportForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReportForm"));
  setWindowTitle(shared::LanguageText(8430, "Notes de ZELVANE 5 "));
  FTX = new richtext::TRichTextEditor(this);
  FTX->Document().SetReadOnly(true);
  FTX->Document().SetZoomFactor(80);
  auto* imprimer = new QPushButton(shared::LanguageText(8431, "&Imprimer..."));
  imprimer->setObjectName(QStringLiteral("btImprimer"));
  auto* pdf = new QPushButton(QStringLiteral("&PDF..."));
  pdf->setObjectName(QStringLiteral("btPdf"));
  auto* fermer = new QPushButton(shared::LanguageText(8403, "&Fermer"));
  fermer->setObjectName(QStringLiteral("btFermer"));
  connect(imprimer, &QPushButton::clicked, this, &TNotesReportForm::PrintReport);
  connect(pdf, &QPushButton::clicked, this, [this] {
    QString file = QFileDialog::getSaveFileName(this, shared::LanguageText(8432, "Enregistrer les notes"), QString(), shared::LanguageText(8433, "Document PDF (*.pdf)"));
    if (file.isEmpty()) return;
    // A name typed without the extension gets ".pdf" added; the check ignores case, so "Notes.PDF"
    // is kept as typed.
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    SavePdf(file);
  });
  connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(imprimer);
  buttons->addWidget(pdf);
  buttons->addStretch();
  buttons->addWidget(fermer);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTX, 1);
  layout->addLayout(buttons);
  resize(900, 640);
}

void TNotesReportForm::Fill() {
  WriteNotesReport(FTX->Document(), CollectNoteLines(dossier::CellNotes()), dossier::DossierState().Name);
  // The viewport is repainted so the newly written report shows at once.
  FTX->viewport()->update();
}

bool TNotesReportForm::SavePdf(const QString& file) {
  if (!FTX->Document().RichTextSaveFile(file, richtext::sfPdf)) {
    ui::ShowMessage(shared::LanguageText(8434, "Les notes n'ont pas pu être enregistrées dans ") + file + QStringLiteral(" : ") + FTX->Document().LastError());
    return false;
  }
  return true;
}

void TNotesReportForm::PrintReport() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  // Even an empty document offers one page, so the dialog's range is never 1..0.
  const int pages = std::max(1, FTX->Document().CurrentPages());
  dialog.setMinMax(1, pages);
  if (dialog.exec() != QDialog::Accepted) return;
  // A page of 0 means no range was chosen and falls back to the whole document: fromPage 0 and
  // toPage 0 with 5 pages prints 1 to 5.
  const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int to = printer.toPage() > 0 ? printer.toPage() : pages;
  if (!FTX->Document().Print(printer, from, to)) ui::ShowMessage(shared::LanguageText(8435, "L'impression des notes a échoué : ") + FTX->Document().LastError());
}

} // namespace zelvane::reports::forms
