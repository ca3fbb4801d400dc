// Table operations of the rich-text document.
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/TextFormats.h"

#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <algorithm>

namespace zelvane::richtext {

namespace {

// Depth first, so tables nested inside cells or other frames are found too.
void CollectTables(QTextFrame* frame, QList<QTextTable*>& out) {
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* t = qobject_cast<QTextTable*>(child))
      out << t;
    CollectTables(child, out);
  }
}

// Widths come back in twips. Columns beyond the stored constraints read 1440.
QList<int> ColumnWidths(const QTextTable* table) {
  QList<int> widths;
  const QList<QTextLength> c = table->format().columnWidthConstraints();
  for (int i = 0; i < table->columns(); ++i)
    widths << (i < c.size() ? PixelsToTwips(c[i].rawValue()) : 1440);
  return widths;
}

// Each width is held to 15 through 31680 twips and set as a fixed length.
void SetColumnWidths(QTextTable* table, const QList<int>& widths) {
  QTextTableFormat f = table->format();
  QList<QTextLength> c;
  for (int w : widths)
    c << QTextLength(QTextLength::FixedLength, TwipsToPixels(std::clamp(w, 15, 31680)));
  f.setColumnWidthConstraints(c);
  table->setFormat(f);
}

// The cell's format, paragraph format and text into an empty cell.
void CopyCell(const QTextTableCell& from, QTextTableCell& to) {
  // The target cell should be empty. Only the first paragraph's block format is copied. A
  // single-paragraph cell without object characters copies its runs with their formats; any other
  // cell is inserted as a document fragment.
  to.setFormat(from.format());
  const QTextBlock block = from.firstCursorPosition().block();
  QTextCursor dest = to.firstCursorPosition();
  dest.setBlockFormat(block.blockFormat());
  const int first = from.firstPosition(), last = from.lastPosition();
  // A cell of one paragraph of text: its runs copied one by one, without a fragment's own document.
  if (last <= block.position() + block.length() - 1) {
    bool text = true;
    for (auto it = block.begin(); !it.atEnd() && text; ++it)
      text = !it.fragment().text().contains(QChar::ObjectReplacementCharacter);
    if (text) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment run = it.fragment();
        // Each run is clipped to the cell's range before its text is inserted.
        const int a = std::max(first, run.position()), b = std::min(last, run.position() + run.length());
        if (b > a) dest.insertText(run.text().mid(a - run.position(), b - a), run.charFormat());
      }
      return;
    }
  }
  QTextCursor sel = from.firstCursorPosition();
  sel.setPosition(last, QTextCursor::KeepAnchor);
  dest.insertFragment(sel.selection());
}

} // namespace

// A table without a positive id gets the next one, stored in its format. Either way the map is
// updated, so Table() finds it without a search.
int TRichTextDocument::TableIdOf(QTextTable* table) {
  QTextTableFormat f = table->format();
  int id = f.intProperty(prop::TableId);
  if (id <= 0) {
    id = FNextTableId++;
    f.setProperty(prop::TableId, id);
    table->setFormat(f);
  }
  FTables.insert(id, table);
  return id;
}

// Ids of 0 or less have no table. A cached pointer is used first; otherwise every part is searched
// and a match is cached.
QTextTable* TRichTextDocument::Table(int id) const {
  if (id <= 0)
    return nullptr;
  const auto it = FTables.constFind(id);
  if (it != FTables.constEnd() && it.value())
    return it.value();
  // Tables read from files or moved by undo are found again by their stored id.
  for (QTextDocument* d : FDocs) {
    QList<QTextTable*> tables;
    CollectTables(d->rootFrame(), tables);
    for (QTextTable* t : tables)
      if (t->format().intProperty(prop::TableId) == id) {
        FTables.insert(id, t);
        return t;
      }
  }
  return nullptr;
}

int TRichTextDocument::RichTextInsertTable(int rows, int columns, int position) {
  if (position >= 0)
    SetSelStart(position);
  return InsertTable(rows, columns, true);
}

int TRichTextDocument::RichTextInsertFilledTable(int rows, int columns) { return InsertTable(rows, columns, false); }

int TRichTextDocument::InsertTable(int rows, int columns, bool inputFormat) {
  // Out-of-range sizes return -1 and insert nothing.
  if (rows < 1 || columns < 1 || rows > MaxTableRows || columns > MaxTableColumns)
    return -1;
  QTextCursor& c = Cursor();
  // The selection is cleared, so the table goes in at the caret instead of replacing text.
  c.clearSelection();
  QTextTableFormat f;
  f.setBorder(0);
  f.setBorderCollapse(true);
  f.setCellSpacing(0);
  // Cells start with a small gap, kept on the table: a cell's format, which the layout copies
  // each time it reads it, stays small.
  f.setCellPadding(TwipsToPixels(30));
  f.setMargin(0);
  f.setAlignment(Qt::AlignLeft);
  // The body width is shared evenly, with at least 15 twips per column: 9026 twips over 4 columns
  // gives 2256 each.
  const int width = std::max(15, FPage.BodyWidth() / columns);
  QList<QTextLength> widths;
  for (int i = 0; i < columns; ++i)
    widths << QTextLength(QTextLength::FixedLength, TwipsToPixels(width));
  f.setColumnWidthConstraints(widths);
  f.setProperty(prop::TableId, FNextTableId++);
  c.beginEditBlock();
  QTextTable* t = c.insertTable(1, columns, f);
  // Cells start with no borders and the input format for their text: the first row's cells get it,
  // and the rows added above them take the first cell's.
  QTextTableCellFormat cf = t->cellAt(0, 0).format().toTableCellFormat();
  if (inputFormat)
    cf.merge(CharacterPart(FInput[FPart]));
  for (int col = 0; col < columns; ++col)
    t->cellAt(0, col).setFormat(cf);
  // The extra rows go in above row 0.
  if (rows > 1)
    t->insertRows(0, rows - 1);
  c.endEditBlock();
  const int id = t->format().intProperty(prop::TableId);
  FTables.insert(id, t);
  // The caret is put into the first cell.
  SetCursor(t->cellAt(0, 0).firstCursorPosition());
  return id;
}

// Rows and columns count from 1; anything out of range gives an invalid cell.
QTextTableCell TRichTextDocument::Cell(int table, int row, int column) const {
  QTextTable* t = Table(table);
  if (!t || row < 1 || column < 1 || row > t->rows() || column > t->columns())
    return QTextTableCell();
  return t->cellAt(row - 1, column - 1);
}

QList<QTextTableCell> TRichTextDocument::Cells(int table, int row, int column) const {
  QList<QTextTableCell> out;
  QTextTable* t = Table(table);
  if (!t)
    return out;
  // Row or column 0 means all of them, so row 0 with column 2 gives every cell of column 2.
  // Anything out of range gives an empty list.
  const int r0 = row == 0 ? 0 : row - 1, r1 = row == 0 ? t->rows() - 1 : row - 1;
  const int c0 = column == 0 ? 0 : column - 1, c1 = column == 0 ? t->columns() - 1 : column - 1;
  if (r0 < 0 || r1 >= t->rows() || c0 < 0 || c1 >= t->columns())
    return out;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      out << t->cellAt(r, c);
  return out;
}

QString TRichTextDocument::RichTextCellText(int table, int row, int column) const {
  const QTextTableCell cell = Cell(table, row, column);
  if (!cell.isValid())
    return QString();
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  QString text = c.selection().toPlainText();
  // Paragraph breaks become CR LF, and line separators become vertical tabs.
  text.replace(QChar('\n'), QStringLiteral("\r\n"));
  text.replace(QChar(0x2028), QChar('\v'));
  return text;
}

void TRichTextDocument::SetRichTextCellText(int table, int row, int column, const QString& text) {
  const QTextTableCell cell = Cell(table, row, column);
  if (!cell.isValid())
    return;
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  InsertPlainText(c, text);
}

int TRichTextDocument::RichTextCellStart(int table, int row, int column) const {
  const QTextTableCell cell = Cell(table, row, column);
  if (!cell.isValid())
    return 0;
  // An invalid cell gives 0. Otherwise the result is the cell's first position converted for
  // callers, plus 1.
  return ToOutside(*cell.firstCursorPosition().document(), cell.firstPosition()) + 1;
}

int TRichTextDocument::RichTextCellLength(int table, int row, int column) const {
  const QTextTableCell cell = Cell(table, row, column);
  if (!cell.isValid())
    return 0;
  const QTextDocument& d = *cell.firstCursorPosition().document();
  // The length is the difference between the converted last and first positions of the cell.
  return ToOutside(d, cell.lastPosition()) - ToOutside(d, cell.firstPosition());
}

int TRichTextDocument::RichTextRowCount(int table) const {
  QTextTable* t = Table(table);
  return t ? t->rows() : 0;
}

int TRichTextDocument::RichTextColumnCount(int table) const {
  QTextTable* t = Table(table);
  return t ? t->columns() : 0;
}

int TRichTextDocument::RichTextCellAttribute(int table, int row, int column, int attribute) const {
  QTextTable* t = Table(table);
  if (!t)
    return 0;
  // Row or column 0 reads the first cell.
  const QTextTableCell cell = Cell(table, std::max(row, 1), std::max(column, 1));
  if (!cell.isValid())
    return 0;
  const QTextTableCellFormat f = cell.format().toTableCellFormat();
  // The table's padding is the fallback for cells that have none of their own.
  const double padding = t->format().cellPadding();
  const int col = std::max(column, 1) - 1;
  const QList<int> widths = ColumnWidths(t);
  switch (attribute) {
  case caPosition: {
    // The left margin plus the widths of the earlier columns. With margin 0 and widths 1440 and
    // 2000, column 3 starts at 3440.
    int x = PixelsToTwips(t->format().leftMargin());
    for (int i = 0; i < col; ++i)
      x += widths[i];
    return x;
  }
  case caWidth: return widths[col];
  // A single border value comes back only when all four sides match; otherwise 0.
  case caAllBorders: {
    const int l = CellBorder(f, 0);
    for (int s = 1; s < 4; ++s)
      if (CellBorder(f, s) != l)
        return 0;
    return l;
  }
  // The inner gap reports the left padding.
  case caInnerGap: return PixelsToTwips(CellPadding(f, padding, 0));
  case caBackColor:
    return f.background().style() == Qt::NoBrush ? 0xFFFFFF : ColorToWin(f.background().color());
  case caLeftBorder: return CellBorder(f, 0);
  case caTopBorder: return CellBorder(f, 1);
  case caRightBorder: return CellBorder(f, 2);
  case caBottomBorder: return CellBorder(f, 3);
  case caLeftGap: return PixelsToTwips(CellPadding(f, padding, 0));
  case caTopGap: return PixelsToTwips(CellPadding(f, padding, 1));
  case caRightGap: return PixelsToTwips(CellPadding(f, padding, 2));
  case caBottomGap: return PixelsToTwips(CellPadding(f, padding, 3));
  case caVertAlign:
    return f.verticalAlignment() == QTextCharFormat::AlignMiddle ? 1
           : f.verticalAlignment() == QTextCharFormat::AlignBottom ? 2 : 0;
  default: return 0;
  }
}

void TRichTextDocument::SetRichTextCellAttribute(int table, int row, int column, int attribute, int value) {
  QTextTable* t = Table(table);
  if (!t)
    return;
  // Width and position belong to columns, so the row is ignored and column 0 means every column.
  if (attribute == caWidth || attribute == caPosition) {
    // Widths belong to columns.
    QList<int> widths = ColumnWidths(t);
    const int c0 = column == 0 ? 0 : column - 1, c1 = column == 0 ? t->columns() - 1 : column - 1;
    if (c0 < 0 || c1 >= t->columns())
      return;
    if (attribute == caWidth) {
      for (int c = c0; c <= c1; ++c)
        widths[c] = std::clamp(value, 15, 31680);
      SetColumnWidths(t, widths);
      return;
    }
    // Column 0 or 1 moves the whole table by its left margin.
    if (column <= 1) {
      QTextTableFormat f = t->format();
      f.setLeftMargin(TwipsToPixels(std::clamp(value, 0, 31680)));
      t->setFormat(f);
      return;
    }
    // Moving a cell's left edge: the column before it takes up the difference, the right edge stays.
    int left = PixelsToTwips(t->format().leftMargin());
    for (int i = 0; i < c0 - 1; ++i)
      left += widths[i];
    const int right = left + widths[c0 - 1] + widths[c0];
    // The clamp keeps both columns at least 15 twips. With margin 0 and widths 1440 and 2000,
    // putting column 2 at 1000 gives right = 3440, and the widths become 1000 and 2440.
    const int x = std::clamp(value, left + 15, right - 15);
    widths[c0 - 1] = x - left;
    widths[c0] = right - x;
    SetColumnWidths(t, widths);
    return;
  }
  // Every other attribute applies to each cell that Cells selects, where 0 means the whole row or
  // column.
  const QList<QTextTableCell> cells = Cells(table, row, column);
  for (QTextTableCell cell : cells) {
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    // Gaps are held to 0 through 14400 twips. Border values go to SetCellBorder as given.
    const double px = TwipsToPixels(std::clamp(value, 0, 14400));
    switch (attribute) {
    case caAllBorders:
      for (int s = 0; s < 4; ++s)
        SetCellBorder(f, s, value);
      break;
    case caInnerGap: f.setPadding(px); break;
    case caBackColor: f.setBackground(ColorFromWin(value)); break;
    case caLeftBorder: SetCellBorder(f, 0, value); break;
    case caTopBorder: SetCellBorder(f, 1, value); break;
    case caRightBorder: SetCellBorder(f, 2, value); break;
    case caBottomBorder: SetCellBorder(f, 3, value); break;
    case caLeftGap: f.setLeftPadding(px); break;
    case caTopGap: f.setTopPadding(px); break;
    case caRightGap: f.setRightPadding(px); break;
    case caBottomGap: f.setBottomPadding(px); break;
    case caVertAlign:
      f.setVerticalAlignment(value == 1   ? QTextCharFormat::AlignMiddle
                             : value == 2 ? QTextCharFormat::AlignBottom
                                          : QTextCharFormat::AlignTop);
      break;
    // An unknown attribute returns before any cell is changed.
    default: return;
    }
    cell.setFormat(f);
  }
}

TCellPosition TRichTextDocument::RichTextCellAtInput() const {
  TCellPosition p;
  const QTextCursor& c = Cursor();
  QTextTable* t = c.currentTable();
  if (!t)
    return p;
  const QTextTableCell cell = t->cellAt(c);
  // TableIdOf may assign and store an id, hence the const_cast. Row and column count from 1.
  p.Table = const_cast<TRichTextDocument*>(this)->TableIdOf(t);
  p.Row = cell.row() + 1;
  p.Column = cell.column() + 1;
  return p;
}

bool TRichTextDocument::RichTextAppendRow(int where, int count) {
  QTextCursor& c = Cursor();
  QTextTable* t = c.currentTable();
  if (!t || count < 1 || t->rows() + count > MaxTableRows)
    return false;
  const int row = t->cellAt(c).row();
  // where == 1 inserts above the caret's row; any other value inserts below it.
  const int at = where == 1 ? row : row + 1;
  t->insertRows(at, count);
  // New rows take the formats of the row they were added to.
  for (int r = at; r < at + count; ++r)
    for (int col = 0; col < t->columns(); ++col) {
      // When inserting above, the caret's row has moved down to at + count, so the formats come
      // from there.
      QTextTableCell from = t->cellAt(where == 1 ? at + count : row, col);
      QTextTableCell to = t->cellAt(r, col);
      to.setFormat(from.format());
      QTextCursor cc = to.firstCursorPosition();
      cc.setBlockFormat(from.firstCursorPosition().blockFormat());
    }
  return true;
}

bool TRichTextDocument::RichTextDeleteTable() {
  QTextCursor& c = Cursor();
  QTextTable* t = c.currentTable();
  if (!t)
    return false;
  // The caret goes to the position just before the table, clamped into the document.
  const int before = t->firstPosition() - 1;
  FTables.remove(t->format().intProperty(prop::TableId));
  // Removing every row removes the table itself.
  t->removeRows(0, t->rows());
  QTextCursor n(Current());
  n.setPosition(std::clamp(before, 0, Current()->characterCount() - 1));
  SetCursor(n);
  return true;
}

bool TRichTextDocument::RichTextDeleteRow(int count) {
  QTextCursor& c = Cursor();
  QTextTable* t = c.currentTable();
  if (!t || count < 1)
    return false;
  const int row = t->cellAt(c).row();
  // At most the rows from the caret's row to the end are removed. If that is all of them, the
  // whole table goes.
  count = std::min(count, t->rows() - row);
  if (count == t->rows())
    return RichTextDeleteTable();
  t->removeRows(row, count);
  // The caret moves to the row that now fills the gap, or to the last row.
  const int next = std::min(row, t->rows() - 1);
  SetCursor(t->cellAt(next, 0).firstCursorPosition());
  return true;
}

int TRichTextDocument::RichTextSplitTable() {
  QTextCursor& c = Cursor();
  QTextTable* t = c.currentTable();
  // The caret's row stays in the upper table, and the rows below it move.
  return t ? SplitTable(t, t->cellAt(c).row()) : -1;
}

int TRichTextDocument::RichTextSplitTable(int table, int row) {
  QTextTable* t = Table(table);
  if (!t || row < 1 || row > t->rows())
    return -1;
  // The caret goes to the cut row's first cell, as when it stood there.
  SetCursor(t->cellAt(row - 1, 0).firstCursorPosition());
  return SplitTable(t, row - 1);
}

// Rows 0 through row stay together and the rest form the second table. Returns the second table's
// id, or -1 when no row lies below the cut.
int TRichTextDocument::SplitTable(QTextTable* t, int row) {
  QTextCursor& c = Cursor();
  const QTextTableCell at = t->cellAt(c);
  const int moved = t->rows() - row - 1;
  if (moved <= 0)
    return -1;
  c.beginEditBlock();
  const int cols = t->columns();
  QTextTableFormat f = t->format();
  const int own = f.intProperty(prop::TableId);
  const int id = FNextTableId++;
  // The new table goes into a paragraph of its own after the old one.
  QTextCursor after(Current());
  after.setPosition(t->lastPosition() + 1);
  after.insertBlock();
  after.movePosition(QTextCursor::PreviousBlock);
  // The fewer rows are copied: the rows above the cut into a table put before the old one when
  // they are fewer, the two then trading their ids.
  const bool upper = own > 0 && row + 1 < moved;
  // With 10 rows cut after index 2, moved is 7 and 3 < 7, so rows 0 to 2 are copied above. own
  // must be positive, since the upper copy takes the old id.
  const int first = upper ? 0 : row + 1, count = upper ? row + 1 : moved;
  QTextTable* n = nullptr;
  if (upper) {
    QTextCursor before(Current());
    before.setPosition(t->firstPosition() - 1);
    n = before.insertTable(count, cols, f);
  } else {
    f.setProperty(prop::TableId, id);
    n = after.insertTable(count, cols, f);
  }
  for (int r = 0; r < count; ++r)
    for (int col = 0; col < cols; ++col) {
      QTextTableCell to = n->cellAt(r, col);
      CopyCell(t->cellAt(first + r, col), to);
    }
  if (upper) {
    // The caret's column and its offset in the cell are read before rows are removed.
    const int column = at.column(), offset = c.position() - at.firstPosition();
    t->removeRows(0, count);
    // The old table now opens on the mark of its first remaining row, which carried the format of
    // a cell's paragraph: the paragraph between the two tables gets the plain one a new table's has.
    QTextCursor between(Current());
    between.setPosition(t->firstPosition() - 1);
    between.setBlockFormat(QTextBlockFormat());
    // The old table, now the lower part, takes the new id and the copy keeps the old one. In both
    // paths, the upper rows keep the old id.
    f.setProperty(prop::TableId, id);
    t->setFormat(f);
    FTables.insert(own, n);
    FTables.insert(id, t);
    // The caret stays where it was, in the upper table.
    const QTextTableCell cell = n->cellAt(row, column);
    // The offset is capped at the end of the cell.
    c.setPosition(std::min(cell.firstPosition() + offset, cell.lastPosition()));
  } else {
    // In the other path, the copied lower rows are removed from the old table.
    t->removeRows(row + 1, moved);
    FTables.insert(id, n);
  }
  c.endEditBlock();
  return id;
}

// Copies one row, counted from 1, into a new one-row table just before the table with id before.
// Returns the new id, or -1 when either table or the row is not found.
int TRichTextDocument::RichTextCopyRowBefore(int table, int row, int before) {
  QTextTable* from = Table(table);
  QTextTable* next = Table(before);
  if (!from || !next || row < 1 || row > from->rows())
    return -1;
  QTextTableFormat f = from->format();
  const int id = FNextTableId++;
  f.setProperty(prop::TableId, id);
  // The copy goes into a paragraph of its own before the next table.
  QTextCursor at(next->document());
  at.beginEditBlock();
  at.setPosition(next->firstPosition() - 1);
  at.insertBlock();
  QTextTable* n = at.insertTable(1, from->columns(), f);
  for (int col = 0; col < from->columns(); ++col) {
    QTextTableCell to = n->cellAt(0, col);
    CopyCell(from->cellAt(row - 1, col), to);
  }
  at.endEditBlock();
  FTables.insert(id, n);
  return id;
}

} // namespace zelvane::richtext
