#pragma once
// The grid of the definition editors: a table over a TGridCells, with the editors' keys (Ctrl+C
// and Ctrl+V of a block, Esc puts back the text the cell had when selected) and owner drawing of
// number cells, highlighted cells, heading bands and group separators.
#include "expert/editors/GridCells.h"

#include <QTableWidget>
#include <functional>

namespace zelvane::expert::editors {

class TEditorGrid : public QTableWidget {
  Q_OBJECT
public:
  TEditorGrid(TGridCells& cells, int fixedRows, QWidget* parent = nullptr);

  // Shows the cells again (after the logic changed them).
  void Recharge();
  // Which cells the user may edit (all below the fixed rows unless set).
  std::function<bool(int row, int column)> Editable;
  // Text drawn for a cell (the cell's own text unless set).
  std::function<QString(int row, int column, const QString& text)> Texte;
  // Cells drawn sky blue with bold navy text.
  std::function<bool(int row, int column)> Surligne;
  // Cells whose text is right-aligned.
  std::function<bool(int row, int column)> ADroite;
  // Cells whose text is centred (before any right alignment).
  std::function<bool(int row, int column)> Centre;
  // Fixed cells drawn as a navy band with bold white text (a heading over several columns).
  std::function<bool(int row, int column)> Bandeau;
  // Columns with a 3-pixel black line along their left edge (between groups of columns).
  QList<int> Separateurs;
  const QString& TexteAvant() const { return FTexteAvant; }

signals:
  // The user leaves a cell for another; `avant` is the text it had when selected.
  void CelluleQuittee(int row, int column, const QString& avant);
  // Enter was pressed on the current cell.
  void Entree(int row, int column);
  // A cell's text changed by the user.
  void Modifiee(int row, int column);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  TGridCells& FCells;
  int FFixed;
  QString FTexteAvant;
  TGridCells::TBlock FCopie;
  bool FRecharge = false;
  void Style(int row, int column, QTableWidgetItem* item);
};

} // namespace zelvane::expert::editors
