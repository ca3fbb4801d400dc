#include "main/dossier/DossierParamCells.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::dossier {

namespace {

struct TParamCell {
  sheet::TBook* Book = nullptr;
  int Sheet = 0, Row = 0, Col = 0;
};

TParamCell FindParam(qint64 code) {
  TParamCell cell;
  sheet::TBook* book = shared::Books()[shared::biParams].get();
  if (!book) return cell;
  const int sheet = shared::FindSheetIndexNoCase(book, QStringLiteral("Param sav"));
  if (sheet < 1 || sheet > book->NumSheets()) return cell;
  const int keep = book->Sheet();
  book->SetSheet(sheet);
  cell.Row = shared::FindCodeRow(book, QString::number(code));
  cell.Col = shared::FindCodeColumn(book, QStringLiteral("3000"));
  book->SetSheet(keep);
  if (cell.Row > 0 && cell.Col > 0) {
    cell.Book = book;
    cell.Sheet = sheet;
  }
  return cell;
}

} // namespace

QString DossierParamText(qint64 code) {
  const TParamCell c = FindParam(code);
  return c.Book ? c.Book->Text(c.Sheet, c.Row, c.Col) : QString();
}

void SetDossierParamNumber(qint64 code, double value) {
  const TParamCell c = FindParam(code);
  if (c.Book) c.Book->SetNumber(c.Sheet, c.Row, c.Col, value);
}

// Text is stored as text, never read as a formula.
void SetDossierParamText(qint64 code, const QString& text) {
  const TParamCell c = FindParam(code);
  if (c.Book) c.Book->SetText(c.Sheet, c.Row, c.Col, text);
}

int DossierParamInt(qint64 code) { return int(DossierParamText(code).trimmed().toDouble()); }

} // namespace zelvane::dossier
