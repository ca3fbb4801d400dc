#pragma once
// The list editor's work on a copy of the currency list: cells typed in, entries added or deleted;
// "Ok" writes the copy into the user's "devises.xml" and makes it the list of the process.
#include "main/shell/workbook/CurrencyList.h"

namespace zelvane::analysis {

class TCurrencyEditor {
public:
  // Grid columns: 1 picture, 2 "Montant", 3 "Libellé", 4 "Symbole", 5 "Multiplicateur".
  enum { colImage = 1, colMontant, colLibelle, colSymbole, colMultiplicateur };
  static const QStringList& Multipliers();
  // The column's title in the grid.
  static QString ColumnTitle(int col);

  explicit TCurrencyEditor(const app::TCurrencyList& list) : FList(list) {}
  const app::TCurrencyList& List() const { return FList; }
  // Rows from 1; rows 1 to 12 cannot be edited.
  static bool RowEditable(int row) { return row >= 13; }
  QString CellText(int row, int col) const;
  // Empty when the text was taken, else the message to show (the entry keeps its value).
  QString SetCell(int row, int col, const QString& text);
  // Appends an entry; its row.
  int Add();
  // Empty when the row's entry was deleted, else the message to show.
  QString Delete(int row);
  // Saves the copy to `path` and makes it the process's list; false with the message.
  bool Commit(const QString& path, QString& error);

private:
  app::TCurrencyList FList;
};

} // namespace zelvane::analysis
