#pragma once
// The texts of an editor's grid, without a display: cells by row and column, and the block copy
// and paste the editors' grids share.
#include <QString>
#include <QStringList>
#include <vector>

namespace zelvane::expert::editors {

class TGridCells {
public:
  using TBlock = std::vector<QStringList>; // rows, then columns

  TGridCells(int rows = 0, int columns = 0) { Resize(rows, columns); }
  // Keeps the texts that still fit.
  void Resize(int rows, int columns);
  void Clear() { Resize(Rows(), Columns()); for (QStringList& r : FCells) for (QString& c : r) c.clear(); }
  int Rows() const { return int(FCells.size()); }
  int Columns() const { return FColumns; }
  // Empty outside the grid.
  QString Cell(int row, int column) const;
  // Ignored outside the grid.
  void SetCell(int row, int column, const QString& text);

  // A number cell as drawn: the number in `mask` when the text reads as one, else as typed.
  static QString Affiche(const QString& text, const QString& mask);
  // Whether a cell reads as a number (the process decimal separator, or "."); empty reads.
  static bool LitNombre(const QString& text, double* value = nullptr);

  // The texts of the rectangle, corners included (clipped to the grid).
  TBlock Copy(int top, int left, int bottom, int right) const;
  // Writes `block` from (row, column) on; cells falling outside the grid are dropped.
  void Paste(const TBlock& block, int row, int column);

private:
  std::vector<QStringList> FCells;
  int FColumns = 0;
};

} // namespace zelvane::expert::editors
