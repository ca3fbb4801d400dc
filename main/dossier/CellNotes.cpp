/*
 * Keeps the dossier's cell notes in one map ordered by book, sheet, row code and column code,
 * shared through CellNotes(). A cell becomes a key by reading the codes in its sheet's last used
 * column and last used row. Lookups, edits and the next-note search all go through KeyOf.
 * SaveToXml and LoadFromXml carry the map through the dossier file.
 */
#include "main/dossier/CellNotes.h"

#include "main/shell/DossierServices.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <pugixml.hpp>

namespace zelvane::dossier {

namespace {

// pugixml reads a missing attribute as "", so an absent attribute gives an empty QString.
QString Attribute(const pugi::xml_node& node, const char* name) { return QString::fromUtf8(node.attribute(name).value()); }


// Whether the sheet of the book holds both codes.
bool Placed(const TNoteKey& key) {
  // The book is found by its table name and the sheet by a case-insensitive name lookup. A missing
  // book or sheet gives index 0, and so false.
  const sheet::TBook* book = shared::BookOfTable(key.Book);
  const int sheet = book ? shared::FindSheetIndexNoCase(book, key.Sheet) : 0;
  if (sheet < 1) return false;
  const sheet::TSheet& cells = book->SheetObject(sheet);
  const int lastRow = cells.LastRow(), lastCol = cells.LastCol();
  bool row = false, col = false;
  for (int r = 1; r <= lastRow && !row; ++r) row = book->Text(sheet, r, lastCol) == key.RowCode;
  for (int c = 1; c <= lastCol && !col; ++c) col = book->Text(sheet, lastRow, c) == key.ColCode;
  return row && col;
}

} // namespace

// Example: for row 5, column 3 of a sheet whose last used row is 40 and last used column 12, the
// row code is the trimmed text at (5, 12) and the column code the trimmed text at (40, 3). An
// out-of-range sheet gives an empty key.
TNoteKey TCellNotes::KeyOf(const sheet::TBook& book, int sheet, int row, int col, bool* ok) {
  TNoteKey key;
  if (sheet < 1 || sheet > book.NumSheets()) {
    if (ok) *ok = false;
    return key;
  }
  const sheet::TSheet& cells = book.SheetObject(sheet);
  key.Book = book.TableName();
  key.Sheet = book.SheetName(sheet);
  key.RowCode = book.Text(sheet, row, cells.LastCol()).trimmed();
  key.ColCode = book.Text(sheet, cells.LastRow(), col).trimmed();
  if (ok) *ok = !key.RowCode.isEmpty() && !key.ColCode.isEmpty();
  return key;
}

QString TCellNotes::Note(const TNoteKey& key) const {
  const auto it = FNotes.find(key);
  return it == FNotes.end() ? QString() : it->second;
}

QString TCellNotes::Note(const sheet::TBook& book, int sheet, int row, int col) const {
  // With no notes at all, the key is never built.
  if (FNotes.empty()) return QString();
  bool ok = false;
  const TNoteKey key = KeyOf(book, sheet, row, col, &ok);
  return ok ? Note(key) : QString();
}

void TCellNotes::SetNote(const TNoteKey& key, const QString& text) {
  const QString cut = text.left(kMaxLength);
  // A missing note reads as empty. So an unchanged text, or an empty text for a cell without a
  // note, returns here without marking the dossier modified.
  if (Note(key) == cut) return;
  if (cut.isEmpty()) FNotes.erase(key);
  else FNotes[key] = cut;
  DossierServices().SetModified(true);
}

bool TCellNotes::SetNote(const sheet::TBook& book, int sheet, int row, int col, const QString& text) {
  bool ok = false;
  const TNoteKey key = KeyOf(book, sheet, row, col, &ok);
  if (!ok) return false;
  SetNote(key, text);
  return true;
}

// Notes come out in map order: book, sheet, row code, then column code.
std::vector<TCellNote> TCellNotes::All() const {
  std::vector<TCellNote> out;
  out.reserve(FNotes.size());
  for (const auto& [key, text] : FNotes) out.push_back({key, text});
  return out;
}

int TCellNotes::NextNoteRow(const sheet::TBook& book, int sheet, int row, int col, int step) const {
  if (FNotes.empty() || sheet < 1 || sheet > book.NumSheets()) return 0;
  const sheet::TSheet& cells = book.SheetObject(sheet);
  const int lastRow = cells.LastRow(), lastCol = cells.LastCol();
  TNoteKey key{book.TableName(), book.SheetName(sheet), QString(), book.Text(sheet, lastRow, col).trimmed()};
  if (key.ColCode.isEmpty()) return 0;
  // Only the rows of this column's notes are looked at.
  std::map<QString, bool> codes;
  // Keys sort by book and sheet first, and an empty row code sorts lowest. The notes of one sheet
  // therefore form one run starting at this lower bound.
  for (auto it = FNotes.lower_bound(TNoteKey{key.Book, key.Sheet, QString(), QString()});
       it != FNotes.end() && it->first.Book == key.Book && it->first.Sheet == key.Sheet; ++it)
    if (it->first.ColCode == key.ColCode) codes[it->first.RowCode] = true;
  if (codes.empty()) return 0;
  // Walks from the row after (or before) `row` in the direction of `step`, comparing each row's
  // trimmed code in the last column. Example: notes on row codes "100" and "300", starting at row
  // 4 with step 1, return the first later row whose code is one of them.
  for (int r = row + step; r >= 1 && r <= lastRow; r += step)
    if (codes.count(book.Text(sheet, r, lastCol).trimmed())) return r;
  return 0;
}

// Notes are written in map order, so a saved file lists them sorted by book, sheet and codes.
void TCellNotes::SaveToXml(pugi::xml_node& node) const {
  for (const auto& [key, text] : FNotes) {
    pugi::xml_node note = node.append_child("Note");
    note.append_attribute("Livre").set_value(key.Book.toUtf8().constData());
    note.append_attribute("Feuille").set_value(key.Sheet.toUtf8().constData());
    note.append_attribute("Ligne").set_value(key.RowCode.toUtf8().constData());
    note.append_attribute("Colonne").set_value(key.ColCode.toUtf8().constData());
    note.text().set(text.toUtf8().constData());
  }
}

int TCellNotes::LoadFromXml(const pugi::xml_node& node) {
  FNotes.clear();
  int unplaced = 0;
  for (const pugi::xml_node& note : node.children("Note")) {
    const TNoteKey key{Attribute(note, "Livre"), Attribute(note, "Feuille"), Attribute(note, "Ligne").trimmed(),
                       Attribute(note, "Colonne").trimmed()};
    const QString text = QString::fromUtf8(note.text().get()).left(kMaxLength);
    // Entries with no text, or with an empty row or column code after trimming, are dropped rather
    // than kept.
    if (text.isEmpty() || key.RowCode.isEmpty() || key.ColCode.isEmpty()) continue;
    FNotes[key] = text;
    // Counted per entry read. A repeated key overwrites the earlier text, yet each of its entries
    // can add to the count.
    if (!Placed(key)) ++unplaced;
  }
  return unplaced;
}

TCellNotes& CellNotes() {
  // Created on the first call and shared by every caller.
  static TCellNotes notes;
  return notes;
}

} // namespace zelvane::dossier
