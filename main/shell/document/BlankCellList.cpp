/*
 * Keeps the process-wide list of blanked cells and moves it to and from XML. Saving turns each
 * record's row and column numbers into codes read from the book, so they can be found again by
 * code in a changed model. Loading maps each element's file and sheet name back to a window kind
 * and its book, then turns the codes back into numbers. TSheetScope switches the book's current
 * sheet for these look-ups and puts it back afterwards.
 */
#include "main/shell/document/BlankCellList.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <pugixml.hpp>

namespace zelvane::dossier {

namespace {

// Kinds are tried in this order on load; the first whose book file matches takes the element,
// apart from the sheet split between components and general factors.
constexpr int kKinds[] = {shared::ckParams,   shared::ckHistory,  shared::ckComponents, shared::ckGeneralFactors,
                          shared::ckAnnual,   shared::ckTreasury, shared::ckValuation,  shared::ckVendorView};

// −1 is passed as the not-found value; a kind without a book gives null.
sheet::TBook* BookOfKind(int kind) {
  const int index = shared::ChildKindToBookIndex(kind, -1);
  return index < 0 ? nullptr : shared::GetBookByIndex(index).get();
}

// The book is identified only by its table's file name, without the folder.
QString FileKey(const sheet::TBook& book) { return QFileInfo(book.TableName()).fileName(); }

// The book's sheet for the look-ups, put back on leaving.
class TSheetScope {
public:
  // The current sheet is saved before the switch and restored in the destructor, so an exception
  // during a look-up still puts it back.
  TSheetScope(sheet::TBook& book, int sheet) : FBook(book), FKeep(book.Sheet()) { book.SetSheet(sheet); }
  ~TSheetScope() { FBook.SetSheet(FKeep); }

private:
  sheet::TBook& FBook;
  int FKeep;
};

// An empty code becomes '#' and the number: row 17 without a code is saved as "#17".
QString PositionCode(const QString& code, int position) {
  return code.isEmpty() ? QLatin1Char('#') + QString::number(position) : code;
}

int PositionOf(const QString& key, const std::function<int(const QString&)>& find) {
  // "#17" reads back as 17; a rest that is not a number gives 0, which the caller rejects.
  if (key.startsWith(QLatin1Char('#'))) return key.mid(1).toInt();
  return find(key);
}

} // namespace

TBlankCellColl& BlankCells() {
  static TBlankCellColl cells;
  return cells;
}

void SaveBlankCells(pugi::xml_node& node) {
  for (const TBlankCell& c : BlankCells()) {
    sheet::TBook* book = BookOfKind(c.Kind);
    // Records with a closed book or an out-of-range sheet are left out of the file, not removed
    // from the list.
    if (!book || c.Sheet < 1 || c.Sheet > book->NumSheets()) continue;
    TSheetScope scope(*book, c.Sheet);
    pugi::xml_node e = node.append_child("Cellule");
    e.append_attribute("fichier").set_value(FileKey(*book).toUtf8().constData());
    e.append_attribute("feuille").set_value(book->SheetName(c.Sheet).toUtf8().constData());
    // The column code is the text in the book's last row, in that column.
    e.append_attribute("ligne").set_value(PositionCode(shared::GetRowCode(book, c.Row), c.Row).toUtf8().constData());
    e.append_attribute("colonne")
        .set_value(PositionCode(book->Text(c.Sheet, book->LastRow(), c.Col), c.Col).toUtf8().constData());
  }
}

void LoadBlankCells(const pugi::xml_node& node) {
  TBlankCellColl& list = BlankCells();
  list.clear();
  for (pugi::xml_node e = node.child("Cellule"); e; e = e.next_sibling("Cellule")) {
    const QString file = QString::fromUtf8(e.attribute("fichier").value());
    const QString sheetName = QString::fromUtf8(e.attribute("feuille").value());
    for (const int kind : kKinds) {
      sheet::TBook* book = BookOfKind(kind);
      // File names are compared without case.
      if (!book || FileKey(*book).compare(file, Qt::CaseInsensitive) != 0) continue;
      const int sheet = shared::FindSheetIndexNoCase(book, sheetName);
      // A matching file with an unknown sheet ends the search of the other kinds for this element.
      if (sheet < 1 || sheet > book->NumSheets()) break;
      // The decision book holds two windows: the general factors are its third sheet.
      if (kind == shared::ckComponents && sheet == 3) continue;
      if (kind == shared::ckGeneralFactors && sheet != 3) continue;
      TSheetScope scope(*book, sheet);
      const int row = PositionOf(QString::fromUtf8(e.attribute("ligne").value()),
                                 [book](const QString& code) { return shared::FindCodeRow(book, code); });
      const int col = PositionOf(QString::fromUtf8(e.attribute("colonne").value()),
                                 [book](const QString& code) { return shared::FindCodeColumn(book, code); });
      const TBlankCell record{kind, sheet, row, col};
      // Rows or columns not found (below 1) and duplicates are dropped; the break ends the search
      // for this element either way.
      if (row >= 1 && col >= 1 && std::find(list.begin(), list.end(), record) == list.end()) list.push_back(record);
      break;
    }
  }
}

} // namespace zelvane::dossier
