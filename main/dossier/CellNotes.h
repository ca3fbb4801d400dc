#pragma once
// The cell notes of the dossier: a short text bound to a cell of a model book, keyed by the book's
// table name, the sheet name, the row's code and the column's code, so a note follows its cell
// whatever the rows and columns of a later model. Travels in the dossier file ("Notes").
#include <QString>

#include <map>
#include <tuple>
#include <vector>

namespace pugi {
class xml_node;
}
namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

struct TNoteKey {
  QString Book, Sheet, RowCode, ColCode;
  bool operator==(const TNoteKey&) const = default;
  bool operator<(const TNoteKey& o) const {
    return std::tie(Book, Sheet, RowCode, ColCode) < std::tie(o.Book, o.Sheet, o.RowCode, o.ColCode);
  }
};

struct TCellNote {
  TNoteKey Key;
  QString Text;
};

class TCellNotes {
public:
  static constexpr int kMaxLength = 255;

  // The key of a cell: row code in the sheet's last used column, column code in its last used row;
  // `ok` false when the cell has no code on one side.
  static TNoteKey KeyOf(const sheet::TBook& book, int sheet, int row, int col, bool* ok = nullptr);

  QString Note(const TNoteKey& key) const;
  QString Note(const sheet::TBook& book, int sheet, int row, int col) const;
  // Cut to 255 characters; an empty text removes the note. False for a cell without codes. A
  // change marks the dossier modified.
  bool SetNote(const sheet::TBook& book, int sheet, int row, int col, const QString& text);
  void SetNote(const TNoteKey& key, const QString& text);
  bool HasNotes() const { return !FNotes.empty(); }
  std::vector<TCellNote> All() const;
  void Clear() { FNotes.clear(); }

  // Rows of a column of a sheet that carry a note, from the open book.
  // The next (step 1) or previous (step -1) row from `row` with a note in `col`, 0 when none.
  int NextNoteRow(const sheet::TBook& book, int sheet, int row, int col, int step) const;

  // "Notes" with one "Note" child per note (attributes "Livre", "Feuille", "Ligne", "Colonne", the
  // text as content).
  void SaveToXml(pugi::xml_node& node) const;
  // Replaces the notes by those of `node` (none when it is empty); returns the notes whose book,
  // sheet or codes the open books do not hold (kept, and written back as they were).
  int LoadFromXml(const pugi::xml_node& node);

private:
  std::map<TNoteKey, QString> FNotes;
};

TCellNotes& CellNotes();

} // namespace zelvane::dossier
