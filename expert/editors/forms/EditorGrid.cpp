#include "expert/editors/forms/EditorGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace zelvane::expert::editors {

TEditorGrid::TEditorGrid(TGridCells& cells, int fixedRows, QWidget* parent) : QTableWidget(parent), FCells(cells), FFixed(fixedRows) {
  horizontalHeader()->setVisible(false);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(18);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  // A text wider than its cell is cut at the cell's edge, never shortened with an ellipsis.
  setTextElideMode(Qt::ElideNone);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int prevRow, int prevColumn) {
    if (FRecharge) return;
    const QString avant = FTexteAvant;
    FTexteAvant = FCells.Cell(row, column);
    if (prevRow >= 0 && prevColumn >= 0 && (prevRow != row || prevColumn != column)) emit CelluleQuittee(prevRow, prevColumn, avant);
  });
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (FRecharge) return;
    FCells.SetCell(item->row(), item->column(), item->text());
    emit Modifiee(item->row(), item->column());
  });
  Recharge();
}

void TEditorGrid::Style(int row, int column, QTableWidgetItem* item) {
  const QString text = FCells.Cell(row, column);
  item->setData(Qt::EditRole, text);
  if (Texte) item->setData(Qt::DisplayRole, Texte(row, column, text));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const bool editable = Editable ? Editable(row, column) : row >= FFixed;
  if (editable) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  if (row < FFixed) {
    const bool bandeau = Bandeau && Bandeau(row, column);
    item->setBackground(bandeau ? QBrush(QColor(0, 0, 0x80)) : palette().button());
    item->setForeground(bandeau ? QBrush(Qt::white) : QBrush());
    QFont f = font();
    f.setBold(bandeau);
    item->setFont(f);
    item->setTextAlignment(Qt::AlignCenter);
  } else if (Surligne && Surligne(row, column)) {
    item->setBackground(QColor(0xA6, 0xCA, 0xF0)); // sky blue
    item->setForeground(QColor(0, 0, 0x80));         // navy
    QFont f = font();
    f.setBold(true);
    item->setFont(f);
  } else {
    item->setBackground(QBrush());
    item->setForeground(QBrush());
    item->setFont(font());
  }
  if (row >= FFixed && Centre && Centre(row, column))
    item->setTextAlignment(Qt::AlignCenter);
  else if (row >= FFixed && ADroite && ADroite(row, column))
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  else if (row >= FFixed)
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TEditorGrid::Recharge() {
  FRecharge = true;
  setRowCount(FCells.Rows());
  setColumnCount(FCells.Columns());
  for (int r = 0; r < FCells.Rows(); ++r)
    for (int c = 0; c < FCells.Columns(); ++c) {
      QTableWidgetItem* it = item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
      }
      Style(r, c, it);
    }
  FTexteAvant = FCells.Cell(currentRow(), currentColumn());
  FRecharge = false;
}

void TEditorGrid::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  if (Separateurs.isEmpty() || rowCount() == 0) return;
  QPainter p(viewport());
  const int bas = rowViewportPosition(rowCount() - 1) + rowHeight(rowCount() - 1);
  for (int c : Separateurs)
    if (c < columnCount() && !isColumnHidden(c)) p.fillRect(columnViewportPosition(c) - 1, 0, 3, bas, Qt::black);
}

void TEditorGrid::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() == Qt::ControlModifier;
  if (ctrl && event->key() == Qt::Key_C) {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (!ranges.isEmpty()) FCopie = FCells.Copy(ranges[0].topRow(), ranges[0].leftColumn(), ranges[0].bottomRow(), ranges[0].rightColumn());
    return;
  }
  if (ctrl && event->key() == Qt::Key_V) {
    if (FCopie.empty()) return;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    const int row = ranges.isEmpty() ? currentRow() : ranges[0].topRow();
    const int column = ranges.isEmpty() ? currentColumn() : ranges[0].leftColumn();
    FCells.Paste(FCopie, row, column);
    Recharge();
    emit Modifiee(row, column);
    return;
  }
  if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
    FCells.SetCell(currentRow(), currentColumn(), FTexteAvant);
    Recharge();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
    emit Entree(currentRow(), currentColumn());
    return;
  }
  QTableWidget::keyPressEvent(event);
}

} // namespace zelvane::expert::editors
