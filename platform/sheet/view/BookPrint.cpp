#include "platform/sheet/view/BookPrint.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/PagePrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

namespace zelvane::sheet::view {

int TBookPrint::PrintTo(QPrinter& printer) const {
  TPagePrinter pages(*FBook, FSheet);
  const QRectF full = printer.pageLayout().fullRectPoints();
  if (pages.Pages(QSizeF(full.width() * 20, full.height() * 20)).empty()) throw ESheetError(QStringLiteral("Nothing to print"));
  // Without any printer Qt falls back to a PDF file with no name.
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
  if (!printer.isValid() || (toFile ? printer.outputFileName().isEmpty() : printer.printerName().isEmpty()))
    throw ESheetError(QStringLiteral("There is no printer to print on"));
  printer.setDocName(FBook->TableName());
  const int n = pages.Print(printer);
  if (n < 0 || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
    throw ESheetError(QStringLiteral("Cannot print on %1").arg(toFile ? printer.outputFileName() : printer.printerName()));
  return n;
}

bool TBookPrint::Print(QWidget* parent, bool showDialog) const {
  QPrinter printer(QPrinter::HighResolution);
  if (showDialog) {
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  PrintTo(printer);
  return true;
}

QPrintPreviewDialog* TBookPrint::MakePreview(QWidget* parent) const {
  auto* dialog = new QPrintPreviewDialog(parent);
  dialog->setWindowTitle(QStringLiteral("%1 - %2").arg(FBook->TableName(), FBook->SheetName(FSheet)));
  const TBook* book = FBook;
  const int sheet = FSheet;
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [book, sheet](QPrinter* printer) {
    TPagePrinter(*book, sheet).Print(*printer);
  });
  return dialog;
}

void TBookPrint::Preview(QWidget* parent) const {
  std::unique_ptr<QPrintPreviewDialog> dialog(MakePreview(parent));
  dialog->exec();
}

} // namespace zelvane::sheet::view
