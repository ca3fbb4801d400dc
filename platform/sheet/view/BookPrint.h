#pragma once
// Printing a sheet of a book as its page set-up says: on a printer chosen in the print dialog or on
// the default printer, and Qt's print preview of the pages.
#include "platform/sheet/api/Book.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace zelvane::sheet::view {

class TBookPrint {
public:
  TBookPrint(const TBook& book, int sheet) : FBook(&book), FSheet(sheet) {}

  // Every page on the printer (or its PDF file); the number of pages. Throws ESheetError
  // "Nothing to print" when no page holds anything, and when the printer cannot be opened.
  int PrintTo(QPrinter& printer) const;
  // With ShowDialog the print dialog chooses the printer first (false when cancelled); without it
  // the pages go to the default printer.
  bool Print(QWidget* parent, bool showDialog) const;
  // The preview window over the pages (owned by the caller); its print button prints them.
  QPrintPreviewDialog* MakePreview(QWidget* parent) const;
  // Shows the preview and waits until it is closed.
  void Preview(QWidget* parent) const;

private:
  const TBook* FBook;
  int FSheet;
};

} // namespace zelvane::sheet::view
