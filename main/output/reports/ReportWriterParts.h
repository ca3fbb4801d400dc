#pragma once
// What the report's writer, pages and comment boxes share: the document laid out once at the end
// of a piece of writing, a book's place kept, a reference located.
#include "main/output/reports/ReportWriter.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/sheet/api/Book.h"

#include <QString>

namespace zelvane::reports {

// The document is laid out once, at the end of a piece of writing.
class TLayoutLock {
public:
  explicit TLayoutLock(richtext::TRichTextDocument& tx) : FTx(tx), FWas(tx.LockWindowUpdate()) {
    if (!FWas) FTx.SetLockWindowUpdate(true);
  }
  ~TLayoutLock() {
    if (!FWas) FTx.SetLockWindowUpdate(false);
  }
  TLayoutLock(const TLayoutLock&) = delete;
  TLayoutLock& operator=(const TLayoutLock&) = delete;

private:
  richtext::TRichTextDocument& FTx;
  bool FWas;
};

// The book's current sheet and selection put back on every way out.
class TBookPlace {
public:
  explicit TBookPlace(sheet::TBook& book) : FBook(book), FSheet(book.Sheet()), FSelection(book.Selection()) {}
  ~TBookPlace() {
    try {
      FBook.SetSheet(FSheet);
      if (!FSelection.isEmpty()) FBook.SetSelection(FSelection);
    } catch (...) {
    }
  }
  TBookPlace(const TBookPlace&) = delete;
  TBookPlace& operator=(const TBookPlace&) = delete;

private:
  sheet::TBook& FBook;
  int FSheet;
  QString FSelection;
};

// The first cell of a reference or a defined name: false when the book does not hold it.
inline bool Locate(sheet::TBook& book, const QString& reference, int& sheet, int& row, int& col) {
  try {
    book.SetSelection(reference);
  } catch (...) {
    return false;
  }
  sheet = book.Sheet();
  row = book.SelStartRow();
  col = book.SelStartCol();
  return true;
}

// How the row being written draws its cells.
struct TReportWriter::TState {
  int Sheet = 1;
  int LayoutCode = 4; // the alignment of centred-across cells
  bool TopPending = true;
  bool BottomPending = false;
  bool ValuesRight = false; // every cell right of the labels aligned as the amounts
  bool Heading = false;     // the heading row: its texts over the amounts' right edge
  int SpanRest = 0;         // twips of the columns a cell covers after its first
};

} // namespace zelvane::reports
