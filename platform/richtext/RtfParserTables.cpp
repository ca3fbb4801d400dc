// The RTF reader's parser: tables, their rows and cell definitions.
#include "platform/richtext/RtfParser.h"

#include "platform/richtext/RtfReader.h"

#include <QTextBlock>

namespace zelvane::richtext {

// Runs before any text, paragraph or picture is written. Outside \intbl it closes an open table.
// Inside an open row it does nothing, except that text after the last cell mark gets a separating
// space.
void TRtfParser::EnsureCell() {
  TState& s = S();
  if (s.Dest != dNormal && s.Dest != dFieldResult)
    return;
  TTarget& t = T();
  if (!s.InTable) {
    if (t.Table)
      LeaveTable(t);
    return;
  }
  if (t.Table && t.RowOpen) {
    if (t.PastLastCell) {
      // Text after the last cell mark of a row goes into the last cell.
      t.PastLastCell = false;
      Flush();
      t.Cur.insertText(QStringLiteral(" "));
    }
    return;
  }
  Flush();
  // The column count comes from the row's \cellx count, limited to 1 to MaxColumns; a row with a
  // different count closes the table and starts a new one.
  const int cols = std::clamp<int>(t.RowDef.size(), 1, TRtfReader::MaxColumns);
  if (t.Table && t.Table->columns() != cols)
    LeaveTable(t);
  if (!t.Table) {
    // The table follows the last paragraph: text not yet ended keeps its paragraph, and the
    // empty paragraph opened by the last paragraph end gives way to the table.
    const QTextBlock b = t.Cur.block();
    if (b.length() > 1) {
      ApplyParagraph(t, s);
    } else if (b.previous().isValid() && t.Doc->characterAt(b.position() - 1) == QChar::ParagraphSeparator &&
               !QTextCursor(b.previous()).currentTable() && !t.PageBreak) {
      t.Cur.deletePreviousChar();
    }
    // The table itself has no border, spacing or padding, so borders, padding and backgrounds come
    // only from the cell definitions.
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setBorderCollapse(true);
    tf.setMargin(0);
    tf.setAlignment(Qt::AlignLeft);
    t.Table = t.Cur.insertTable(1, cols, tf);
    t.Row = 0;
  } else {
    t.Table->appendRows(1);
    t.Row = t.Table->rows() - 1;
  }
  t.Col = 0;
  t.RowOpen = true;
  t.PastLastCell = false;
  ApplyRowDef(t);
  t.Cur = t.Table->cellAt(t.Row, 0).firstCursorPosition();
  t.Touched = true;
}

// Each column's width is its \cellx right edge minus the previous right edge, starting at RowLeft,
// with a minimum of 15 twips. For example, \trleft0, \cellx2000 and \cellx5000 give 2000 and 3000
// twips; a column with no definition gets 15 twips.
void TRtfParser::ApplyRowDef(TTarget& t) {
  QTextTableFormat tf = t.Table->format();
  QList<QTextLength> widths;
  int left = t.RowLeft;
  for (int c = 0; c < t.Table->columns(); ++c) {
    const TCellDef def = c < t.RowDef.size() ? t.RowDef[c] : TCellDef{};
    const int w = std::clamp(def.Right - left, 15, MaxTwips);
    left = std::max(left, def.Right);
    widths << QTextLength(QTextLength::FixedLength, TwipsToPixels(w));
    QTextTableCell cell = t.Table->cellAt(t.Row, c);
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    for (int side = 0; side < 4; ++side)
      if (def.Borders[side] >= 0)
        SetCellBorder(cf, side, def.Borders[side]);
    // Colour index 0 and indexes outside the table give no background, as in Color.
    if (def.Back > 0 && def.Back < FColors.size() && FColors[def.Back].isValid())
      cf.setBackground(FColors[def.Back]);
    if (def.VAlign == 1)
      cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (def.VAlign == 2)
      cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
    if (def.Pad[0] >= 0) cf.setLeftPadding(TwipsToPixels(def.Pad[0]));
    if (def.Pad[1] >= 0) cf.setTopPadding(TwipsToPixels(def.Pad[1]));
    if (def.Pad[2] >= 0) cf.setRightPadding(TwipsToPixels(def.Pad[2]));
    if (def.Pad[3] >= 0) cf.setBottomPadding(TwipsToPixels(def.Pad[3]));
    cell.setFormat(cf);
  }
  // Column widths and the left margin belong to the whole table, so only the first row sets them.
  if (t.Row == 0) {
    tf.setColumnWidthConstraints(widths);
    tf.setLeftMargin(TwipsToPixels(std::max(0, t.RowLeft)));
    t.Table->setFormat(tf);
  }
}

// Writes what is pending into the current cell and moves to the next one. Once past the last
// column, the cursor stays at the end of the last cell.
void TRtfParser::Cell() {
  TState& s = S();
  if (s.Dest != dNormal)
    return;
  // A cell mark outside \intbl still counts as a table.
  if (!s.InTable)
    s.InTable = true; // a cell mark outside \intbl still belongs to a table
  EnsureCell();
  Flush();
  TTarget& t = T();
  t.Cur.setBlockFormat(BlockFormat(s));
  if (t.Col + 1 < t.Table->columns()) {
    ++t.Col;
    t.Cur = t.Table->cellAt(t.Row, t.Col).firstCursorPosition();
  } else {
    // More cells than defined: the rest goes into the last cell.
    t.Cur = t.Table->cellAt(t.Row, t.Col).lastCursorPosition();
    t.PastLastCell = true;
  }
}

// Closes the row; with RowOpen false, the next EnsureCell appends a new row. The cursor waits at
// the end of the last cell.
void TRtfParser::Row() {
  TTarget& t = T();
  if (S().Dest != dNormal || !t.Table)
    return;
  Flush();
  t.RowOpen = false;
  t.Cur = t.Table->cellAt(t.Row, t.Table->columns() - 1).lastCursorPosition();
}

// The cursor is moved to the position just after the table, so what follows is written below it.
void TRtfParser::LeaveTable(TTarget& t) {
  Flush();
  if (!t.Table)
    return;
  t.Cur = QTextCursor(t.Doc);
  t.Cur.setPosition(t.Table->lastPosition() + 1);
  t.Table = nullptr;
  t.RowOpen = false;
}

// Row and cell definitions and the cell and row marks.
void TRtfParser::TableWord(const QByteArray& w, long long p, int ip) {
  TState& s = S();
  if (w == "intbl") { s.InTable = true; return; }
  // \trowd starts a new row definition: cell definitions and the left edge are reset.
  if (w == "trowd") {
    TTarget& t = T();
    t.RowDef.clear();
    t.RowLeft = 0;
    FCellDef = TCellDef();
    return;
  }
  if (w == "trleft") { T().RowLeft = ClampTwips(p, -MaxTwips, MaxTwips); return; }
  // Each \cellx ends one cell definition, pushes the properties gathered since the one before, and
  // starts the next from defaults.
  if (w == "cellx") {
    TTarget& t = T();
    if (t.RowDef.size() < TRtfReader::MaxColumns) {
      FCellDef.Right = ClampTwips(p);
      t.RowDef << FCellDef;
    }
    FCellDef = TCellDef();
    s.CellBorderSide = -1;
    return;
  }
  // Naming a cell border gives it a default width of 15 twips and turns off paragraph borders, so
  // a following \brdrw or \brdrnone applies to this cell border.
  if (w == "clbrdrl") { s.CellBorderSide = 0; FCellDef.Borders[0] = 15; s.BorderSide = -1; return; }
  if (w == "clbrdrt") { s.CellBorderSide = 1; FCellDef.Borders[1] = 15; s.BorderSide = -1; return; }
  if (w == "clbrdrr") { s.CellBorderSide = 2; FCellDef.Borders[2] = 15; s.BorderSide = -1; return; }
  if (w == "clbrdrb") { s.CellBorderSide = 3; FCellDef.Borders[3] = 15; s.BorderSide = -1; return; }
  if (w == "brdrw") {
    if (s.CellBorderSide >= 0)
      FCellDef.Borders[s.CellBorderSide] = ClampTwips(p, 0, 1440);
    return;
  }
  if (w == "brdrnone" || w == "brdrnil") {
    if (s.CellBorderSide >= 0)
      FCellDef.Borders[s.CellBorderSide] = 0;
    return;
  }
  if (w == "clcbpat") { FCellDef.Back = ip; return; }
  if (w == "clvertalt") { FCellDef.VAlign = 0; return; }
  if (w == "clvertalc") { FCellDef.VAlign = 1; return; }
  if (w == "clvertalb") { FCellDef.VAlign = 2; return; }
  if (w == "clpadl") { FCellDef.Pad[0] = ClampTwips(p, 0, 1440); return; }
  if (w == "clpadt") { FCellDef.Pad[1] = ClampTwips(p, 0, 1440); return; }
  if (w == "clpadr") { FCellDef.Pad[2] = ClampTwips(p, 0, 1440); return; }
  if (w == "clpadb") { FCellDef.Pad[3] = ClampTwips(p, 0, 1440); return; }
  if (w == "cell" || w == "nestcell") { Cell(); return; }
  if (w == "row" || w == "nestrow") { Row(); return; }
}

} // namespace zelvane::richtext
