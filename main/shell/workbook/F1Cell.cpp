/*
 * Implements the cursor. The book constructor takes a snapshot of the book's sheet, row and
 * column, and the destructor writes them back, so a walk through the book ends where it began. The
 * reference constructor checks the reference before delegating and then holds it. A move passes
 * both the held reference and the restore duty to the new cursor.
 */
#include "main/shell/workbook/F1Cell.h"

#include "main/shell/messages/DebugTrace.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"

#include <exception>

namespace zelvane::app {

TF1Cell::TF1Cell(sheet::TBook& book) : FBook(&book), FSheet(book.Sheet()), FRow(book.Row()), FCol(book.Col()) {}

namespace {
sheet::TBook& Checked(const shared::TBookRef& book) {
  if (!book) throw sheet::ESheetError(QStringLiteral("The book is not open"));
  return *book;
}
} // namespace

TF1Cell::TF1Cell(const shared::TBookRef& book) : TF1Cell(Checked(book)) { FHolder = book; }

TF1Cell::TF1Cell(TF1Cell&& other) noexcept
    : FHolder(std::move(other.FHolder)), FBook(other.FBook), FSheet(other.FSheet), FRow(other.FRow), FCol(other.FCol) {
  // A null book makes the moved-from destructor return at once, so the position is restored only
  // once.
  other.FBook = nullptr;
}

TF1Cell::~TF1Cell() {
  if (!FBook) return;
  // A destructor cannot pass the error on: a book that no longer has the sheet keeps its place.
  try {
    FBook->SetSheet(FSheet);
    FBook->SetActiveCell(FRow, FCol);
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("TF1Cell: cannot restore the cursor: %1").arg(QString::fromUtf8(e.what())));
  }
}

void TF1Cell::SetSelection(const QString& selection) { FBook->SetSelection(selection); }
int TF1Cell::GetRow() const { return FBook->Row(); }
int TF1Cell::GetCol() const { return FBook->Col(); }
void TF1Cell::SetRow(int row) { FBook->SetRow(row); }
void TF1Cell::SetCol(int col) { FBook->SetCol(col); }

} // namespace zelvane::app
