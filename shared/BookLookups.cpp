#include "shared/BookLookups.h"

#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

namespace zelvane::shared {

int FindCodeRow(const sheet::TBook* book, const QString& code) {
  if (!book || book->NumSheets() == 0 || code.isEmpty()) return 0;
  const int col = book->LastCol();
  const int last = book->LastRow();
  for (int row = 1; row <= last; ++row)
    if (book->Text(row, col) == code) return row;
  return 0;
}

QString GetRowCode(const sheet::TBook* book, int row) {
  if (!book || book->NumSheets() == 0 || row < 1) return QString();
  return book->Text(row, book->LastCol());
}

int FindCodeColumn(const sheet::TBook* book, const QString& code) {
  if (!book || book->NumSheets() == 0 || code.isEmpty()) return 0;
  const int row = book->LastRow();
  const int last = book->LastCol();
  for (int col = 1; col <= last; ++col)
    if (book->Text(row, col) == code) return col;
  return 0;
}

sheet::TBook* BookOfTable(const QString& table) {
  for (const TBookRef& book : Books())
    if (book && book->TableName().compare(table, Qt::CaseInsensitive) == 0) return book.get();
  return nullptr;
}

namespace {
// Upper-cases the letters a to z only, as the sheet look-up compares names.
QString UpperAscii(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  return out;
}
} // namespace

int FindSheetIndexNoCase(const sheet::TBook* book, const QString& name) {
  if (!book) return 0;
  const int count = book->NumSheets();
  const QString wanted = UpperAscii(name);
  for (int sheet = 1; sheet <= count; ++sheet)
    if (UpperAscii(book->SheetName(sheet)) == wanted) return sheet;
  return count + 1;
}

sheet::TRecalcResult RecalcValuationBook() {
  if (!SharedTexts().ValuationRecalcOn) return {};
  if (TBookRef book = GetBookByIndex(biValuation)) return book->Recalc();
  return {};
}

TProtectionGuard::TProtectionGuard(sheet::TBook& book, bool off) : FBook(book), FWas(book.EnableProtection()) {
  if (off) FBook.SetEnableProtection(false);
}

TProtectionGuard::~TProtectionGuard() {
  if (FBook.EnableProtection() != FWas) FBook.SetEnableProtection(FWas);
}

} // namespace zelvane::shared
