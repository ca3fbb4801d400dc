#pragma once
// A cell cursor: remembers the current sheet and active cell of a workbook and puts them back when
// it is destroyed, so that code walking through the book leaves the user's view where it was. The
// selection set through it is not restored.
#include "shared/Books.h"

#include <QString>

namespace zelvane::app {

class TF1Cell {
public:
  // The book behind a document window's control.
  explicit TF1Cell(sheet::TBook& book);
  // One of the dossier's book references.
  static TF1Cell CreateView(const shared::TBookRef& book) { return TF1Cell(book); }
  ~TF1Cell();
  TF1Cell(TF1Cell&& other) noexcept;
  TF1Cell(const TF1Cell&) = delete;
  TF1Cell& operator=(const TF1Cell&) = delete;
  TF1Cell& operator=(TF1Cell&&) = delete;

  void SetSelection(const QString& selection);
  int GetRow() const;
  int GetCol() const;
  void SetRow(int row);
  void SetCol(int col);
  sheet::TBook& Book() const { return *FBook; }

private:
  explicit TF1Cell(const shared::TBookRef& book);

  shared::TBookRef FHolder; // keeps a dossier book alive while the cursor exists
  sheet::TBook* FBook;
  int FSheet, FRow, FCol;
};

} // namespace zelvane::app
