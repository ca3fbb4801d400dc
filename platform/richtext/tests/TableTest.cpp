// Table operations of the rich-text document.
#include "TestApp.h"
#include "platform/richtext/RichTextDocument.h"

#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace zelvane::richtext;

namespace {

// Each test gets a fresh document; MakeTable's text on both sides of the table lets a test check
// that table edits leave it in place.
class TableTest : public ::testing::Test {
protected:
  // "avant", a 2 x 3 table filled "r,c", "apres".
  int MakeTable() {
    doc.SetSelText("avant\r\n");
    const int t = doc.RichTextInsertTable(2, 3, -1);
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 3; ++c)
        doc.SetRichTextCellText(t, r, c, QString("%1,%2").arg(r).arg(c));
    // Without this move, "apres" would be written into the last cell the fill touched.
    doc.SetSelStart(TRichTextDocument::EndPosition);
    doc.SetSelText("apres");
    return t;
  }
  TRichTextDocument doc;
};

} // namespace

// Refused sizes give -1: zero or negative rows or columns, and more than 63 columns.
TEST_F(TableTest, InsertRefusesImpossibleSizes) {
  const struct {
    int rows, cols;
    bool ok;
  } cases[] = {{1, 1, true}, {0, 2, false}, {2, 0, false}, {1, 64, false}, {1, 63, true}, {-1, -1, false}};
  for (const auto& c : cases) {
    TRichTextDocument d;
    const int id = d.RichTextInsertTable(c.rows, c.cols, -1);
    EXPECT_EQ(id != -1, c.ok) << c.rows << "x" << c.cols;
    if (c.ok) {
      EXPECT_EQ(d.RichTextRowCount(id), c.rows);
      EXPECT_EQ(d.RichTextColumnCount(id), c.cols);
    }
  }
}

TEST_F(TableTest, CellTextStartAndLength) {
  const int t = MakeTable();
  EXPECT_EQ(doc.RichTextCellText(t, 2, 3), "2,3");
  // Writing at the cell's start through the selection lands in the cell.
  doc.SetSelStart(doc.RichTextCellStart(t, 1, 2) - 1);
  doc.SetSelLength(doc.RichTextCellLength(t, 1, 2));
  EXPECT_EQ(doc.SelText(), "1,2");
  doc.SetSelText("x\r\ny");
  EXPECT_EQ(doc.RichTextCellText(t, 1, 2), "x\r\ny");
  // "x\r\ny" reads back as written, its four characters giving the length 4.
  EXPECT_EQ(doc.RichTextCellLength(t, 1, 2), 4);
  // Cells, rows and tables that do not exist read as empty and ignore writes.
  EXPECT_EQ(doc.RichTextCellText(t, 3, 1), "");
  EXPECT_EQ(doc.RichTextCellStart(t, 0, 1), 0);
  // No table has this id: the write is dropped and its row count reads 0.
  doc.SetRichTextCellText(t + 100, 1, 1, "perdu");
  EXPECT_EQ(doc.RichTextRowCount(t + 100), 0);
  EXPECT_TRUE(doc.Text().startsWith("avant\r\n"));
  EXPECT_TRUE(doc.Text().endsWith("apres"));
}

// Font size and bold set before the write are given to the cell's text and read back at its start.
TEST_F(TableTest, CellTextTakesTheInputFormat) {
  const int t = doc.RichTextInsertTable(1, 2, -1);
  doc.SetFontSize(7);
  doc.SetFontBold(1);
  doc.SetRichTextCellText(t, 1, 2, "petit");
  doc.SetSelStart(doc.RichTextCellStart(t, 1, 2));
  EXPECT_EQ(doc.FontSize(), 7);
  EXPECT_EQ(doc.FontBold(), 1);
}

// An empty cell of a table gives the input format it was made with; a filled table's cells keep
// none (their text brings its own), both with the same gap and sizes.
TEST_F(TableTest, FilledTablesCellsCarryNoInputFormat) {
  // Size 7 is the input format for both tables; only the plain table's cells keep it as a
  // property.
  doc.SetFontSize(7);
  const int plain = doc.RichTextInsertTable(2, 2, -1);
  doc.SetSelStart(TRichTextDocument::EndPosition);
  const int filled = doc.RichTextInsertFilledTable(2, 2);
  ASSERT_GT(filled, 0);
  EXPECT_EQ(doc.RichTextRowCount(filled), 2);
  EXPECT_EQ(doc.RichTextColumnCount(filled), 2);
  EXPECT_TRUE(doc.Table(plain)->cellAt(1, 1).format().hasProperty(QTextFormat::FontPointSize));
  EXPECT_FALSE(doc.Table(filled)->cellAt(1, 1).format().hasProperty(QTextFormat::FontPointSize));
  // Both kinds of table get the same top gap of 30.
  for (int t : {plain, filled})
    EXPECT_EQ(doc.RichTextCellAttribute(t, 2, 2, caTopGap), 30) << t;
}

TEST_F(TableTest, CellAttributes) {
  const int t = MakeTable();
  const struct {
    int row, col, attribute, value;
  } cases[] = {
      {1, 1, caWidth, 2000},    {0, 2, caWidth, 1500},      {1, 1, caAllBorders, 1},
      {2, 3, caAllBorders, 60}, {1, 2, caInnerGap, 0},      {2, 1, caBackColor, 12632256},
      {1, 3, caLeftBorder, 30}, {2, 2, caTopBorder, 15},    {1, 1, caRightBorder, 45},
      {2, 1, caBottomBorder, 20}, {1, 1, caLeftGap, 50},    {1, 1, caTopGap, 100},
      {1, 1, caRightGap, 50},   {1, 1, caBottomGap, 50},    {2, 2, caVertAlign, 1},
      {2, 2, caVertAlign, 0},
  };
  // Row or column 0 writes to the whole column or row, so the check reads cell 1 in its place.
  for (const auto& c : cases) {
    doc.SetRichTextCellAttribute(t, c.row, c.col, c.attribute, c.value);
    EXPECT_EQ(doc.RichTextCellAttribute(t, std::max(c.row, 1), std::max(c.col, 1), c.attribute), c.value)
        << "attribute " << c.attribute << " at " << c.row << "," << c.col;
  }
  // Row or column 0 reaches every cell.
  doc.SetRichTextCellAttribute(t, 0, 0, caBackColor, 16777215);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(doc.RichTextCellAttribute(t, r, c, caBackColor), 16777215);
  // One side differing: no common border width.
  doc.SetRichTextCellAttribute(t, 1, 1, caAllBorders, 10);
  // All sides at 10 and then the left side at 0: the sides differ, so the common border width
  // reads 0.
  doc.SetRichTextCellAttribute(t, 1, 1, caLeftBorder, 0);
  EXPECT_EQ(doc.RichTextCellAttribute(t, 1, 1, caAllBorders), 0);
}

TEST_F(TableTest, MovingACellEdgeKeepsTheRightEdge) {
  const int t = doc.RichTextInsertTable(1, 2, -1);
  doc.SetRichTextCellAttribute(t, 0, 1, caWidth, 4000);
  doc.SetRichTextCellAttribute(t, 0, 2, caWidth, 4000);
  EXPECT_EQ(doc.RichTextCellAttribute(t, 1, 2, caPosition), 4000);
  // The position is the cell's left edge. Moving it from 4000 to 5000 widens cell 1 to 5000 and
  // narrows cell 2 from 4000 to 3000, so the right edge stays at 8000.
  doc.SetRichTextCellAttribute(t, 1, 2, caPosition, 5000);
  EXPECT_EQ(doc.RichTextCellAttribute(t, 1, 1, caWidth), 5000);
  EXPECT_EQ(doc.RichTextCellAttribute(t, 1, 2, caWidth), 3000);
}

// Traced: caret in row 2 with where 2 adds one row below it (3 rows, "2,1" still in row 2). Caret
// in row 1 with where 1 adds two rows above it, so "1,1" moves to row 3, "2,1" to row 4, and the
// empty, coloured row lands at 5.
TEST_F(TableTest, AppendRowsAtTheInputPosition) {
  const int t = MakeTable();
  doc.SetRichTextCellAttribute(t, 2, 1, caBackColor, 255);
  // Outside a table nothing is appended.
  doc.SetSelStart(0);
  EXPECT_FALSE(doc.RichTextAppendRow(2, 1));
  const struct {
    int row, where, count, rows, filledRow;
  } cases[] = {{2, 2, 1, 3, 2}, {1, 1, 2, 5, 3}};
  for (const auto& c : cases) {
    // One before the cell start puts the caret in column 1 of the chosen row.
    doc.SetSelStart(doc.RichTextCellStart(t, c.row, 1) - 1);
    ASSERT_TRUE(doc.RichTextAppendRow(c.where, c.count));
    EXPECT_EQ(doc.RichTextRowCount(t), c.rows);
    EXPECT_FALSE(doc.RichTextCellText(t, c.filledRow, 1).isEmpty());
  }
  // The row below the coloured one took its format.
  EXPECT_EQ(doc.RichTextCellText(t, 5, 1), "");
  EXPECT_EQ(doc.RichTextCellAttribute(t, 5, 1, caBackColor), 255);
  EXPECT_EQ(doc.RichTextCellText(t, 4, 1), "2,1");
}

TEST_F(TableTest, CellAtInputAndDeleteTable) {
  const int t = MakeTable();
  doc.SetSelStart(doc.RichTextCellStart(t, 2, 3));
  // The cell under the caret as table id, row and column; Table 0 means the caret is in no table.
  const TCellPosition p = doc.RichTextCellAtInput();
  EXPECT_EQ(p.Table, t);
  EXPECT_EQ(p.Row, 2);
  EXPECT_EQ(p.Column, 3);
  EXPECT_TRUE(doc.RichTextDeleteTable());
  EXPECT_EQ(doc.RichTextRowCount(t), 0);
  EXPECT_EQ(doc.RichTextCellAtInput().Table, 0);
  EXPECT_FALSE(doc.RichTextDeleteTable());
  EXPECT_FALSE(doc.Text().contains("1,1"));
  EXPECT_TRUE(doc.Text().startsWith("avant"));
  EXPECT_TRUE(doc.Text().endsWith("apres"));
}

TEST_F(TableTest, DeleteRowsFromTheInputPosition) {
  const int t = MakeTable();
  doc.SetSelStart(0);
  EXPECT_FALSE(doc.RichTextDeleteRow(1));
  doc.SetSelStart(doc.RichTextCellStart(t, 1, 2));
  // Row 1 goes and "2,1" moves up to become row 1.
  ASSERT_TRUE(doc.RichTextDeleteRow(1));
  EXPECT_EQ(doc.RichTextRowCount(t), 1);
  EXPECT_EQ(doc.RichTextCellText(t, 1, 1), "2,1");
  // Deleting more rows than remain removes the table.
  ASSERT_TRUE(doc.RichTextDeleteRow(5));
  EXPECT_EQ(doc.RichTextRowCount(t), 0);
  EXPECT_EQ(doc.Text(), "avant\r\napres");
}

TEST_F(TableTest, SplitMovesTheRowsBelowTheCaret) {
  doc.SetSelText("avant\r\n");
  const int t = doc.RichTextInsertTable(4, 2, -1);
  for (int r = 1; r <= 4; ++r)
    doc.SetRichTextCellText(t, r, 1, QString::number(r));
  doc.SetRichTextCellAttribute(t, 3, 2, caBackColor, 255);
  doc.SetSelStart(doc.RichTextCellStart(t, 2, 1));
  // The caret in row 2 keeps rows 1 and 2 under t; rows 3 and 4 move to a new table n with their
  // formats, so the colour set on row 3 shows in n's row 1.
  const int n = doc.RichTextSplitTable();
  ASSERT_NE(n, -1);
  EXPECT_EQ(doc.RichTextRowCount(t), 2);
  EXPECT_EQ(doc.RichTextRowCount(n), 2);
  EXPECT_EQ(doc.RichTextCellText(n, 1, 1), "3");
  EXPECT_EQ(doc.RichTextCellText(n, 2, 1), "4");
  EXPECT_EQ(doc.RichTextCellAttribute(n, 1, 2, caBackColor), 255);
  // Nothing to split below the last row.
  doc.SetSelStart(doc.RichTextCellStart(n, 2, 1));
  // The caret is in the last row, so nothing lies below it and the split returns -1.
  EXPECT_EQ(doc.RichTextSplitTable(), -1);
}

// Whichever part is copied (the fewer rows), the table keeps its id for the rows above the cut, the
// caret stays in its cell, and the paragraph between the two parts is a plain one.
TEST_F(TableTest, SplitKeepsTheUpperRowsUnderTheTablesIdWhereverItCuts) {
  // Every cut from row 1 to 3, with column 2 right-aligned in each row, so a format that leaks
  // into the paragraph between the two tables would show.
  for (int cut = 1; cut <= 3; ++cut) {
    TRichTextDocument d;
    d.SetSelText("avant\r\n");
    const int t = d.RichTextInsertTable(4, 2, -1);
    for (int r = 1; r <= 4; ++r) {
      d.SetRichTextCellText(t, r, 1, QString::number(r));
      d.SetSelStart(d.RichTextCellStart(t, r, 2));
      d.SetAlignment(alRight);
      d.SetSelText(QStringLiteral("v%1").arg(r));
    }
    d.SetRichTextCellAttribute(t, 3, 2, caBackColor, 255);
    // One past the cell start puts the caret inside row cut's first cell; the split must leave it
    // at that same position.
    d.SetSelStart(d.RichTextCellStart(t, cut, 1) + 1);
    const int caretAt = d.SelStart();
    const int n = d.RichTextSplitTable();
    ASSERT_NE(n, -1) << cut;
    ASSERT_EQ(d.RichTextRowCount(t), cut);
    ASSERT_EQ(d.RichTextRowCount(n), 4 - cut);
    for (int r = 1; r <= 4; ++r) {
      const int table = r <= cut ? t : n, row = r <= cut ? r : r - cut;
      EXPECT_EQ(d.RichTextCellText(table, row, 1), QString::number(r)) << cut;
      EXPECT_EQ(d.RichTextCellText(table, row, 2), QStringLiteral("v%1").arg(r)) << cut;
      // Cells without a colour read 0xFFFFFF; only original row 3 keeps 255, whichever table it
      // ends up in.
      EXPECT_EQ(d.RichTextCellAttribute(table, row, 2, caBackColor), r == 3 ? 255 : 0xFFFFFF) << cut;
    }
    const TCellPosition caret = d.RichTextCellAtInput();
    EXPECT_EQ(caret.Table, t) << cut;
    EXPECT_EQ(caret.Row, cut) << cut;
    EXPECT_EQ(caret.Column, 1) << cut;
    EXPECT_EQ(d.SelStart(), caretAt) << cut;
    // Blocks between the end of t and the start of n that lie in no table must carry no alignment
    // of their own.
    for (QTextBlock b = d.Main()->begin(); b.isValid(); b = b.next())
      if (b.position() > d.Table(t)->lastPosition() && b.position() < d.Table(n)->firstPosition() && !QTextCursor(b).currentTable())
        EXPECT_FALSE(b.blockFormat().hasProperty(QTextFormat::BlockAlignment)) << cut;
  }
}

TEST_F(TableTest, TablesKeepTheirIdsThroughTheOwnFormat) {
  const int first = MakeTable();
  doc.SetSelText("\r\n");
  const int second = doc.RichTextInsertTable(1, 1, -1);
  doc.SetRichTextCellText(second, 1, 1, "seul");
  // Saved in the document's own format, then loaded into a new document, which must find both
  // tables under their old ids.
  const QByteArray saved = doc.RichTextSaveToMemory();
  TRichTextDocument other;
  ASSERT_TRUE(other.RichTextLoadFromMemory(saved));
  EXPECT_EQ(other.RichTextCellText(first, 2, 2), "2,2");
  EXPECT_EQ(other.RichTextCellText(second, 1, 1), "seul");
  // A table inserted after loading gets a new id.
  other.SetSelStart(TRichTextDocument::EndPosition);
  // The new id must clash with neither loaded id.
  const int third = other.RichTextInsertTable(1, 1, -1);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

// Each column is set to 20% of the page width less both side margins, then column 1 takes what is
// left. With a page of 11905 and margins of 1134: 20 * 9637 / 100 = 1927 for each, so s = 3854 and
// column 1 gets 11905 - (3854 + 2268) = 5783.
TEST_F(TableTest, NoteTableWrittenCellByCell) {
  // The order of calls the synthesis note uses for a table of two lines.
  doc.SetSelText("Titre\r\n");
  doc.SetFontSize(9);
  const int t = doc.RichTextInsertTable(1, 3, -1);
  ASSERT_NE(t, -1);
  doc.SetRichTextCellAttribute(t, 0, 0, caAllBorders, 1);
  for (int line = 0; line < 2; ++line) {
    if (line > 0) {
      // The caret goes into the last row; where 2 adds the new row below it.
      doc.SetSelStart(doc.RichTextCellStart(t, doc.RichTextRowCount(t), 1) - 1);
      ASSERT_TRUE(doc.RichTextAppendRow(2, 1));
    }
    const int r = doc.RichTextRowCount(t);
    for (int c = 1; c <= 3; ++c) {
      doc.SetRichTextCellAttribute(t, 0, c, caWidth, 20 * (doc.PageWidth() - 2 * doc.PageMarginL()) / 100);
      // The caret moves to the first cell before each write, as the note does; the writes by id
      // still reach row r.
      doc.SetSelStart(doc.RichTextCellStart(t, 1, 1) - 1);
      doc.SetRichTextCellAttribute(t, r, c, caBackColor, line == 0 ? 12632256 : 16777215);
      doc.SetRichTextCellText(t, r, c, QString("L%1C%2").arg(line).arg(c));
      doc.SetSelStart(doc.RichTextCellStart(t, r, c) - 1);
      doc.SetAlignment(c == 1 ? alLeft : alRight);
      // Bold goes only on the cell's selected text; the length is then set back to 0 so the next
      // move does not drag a selection.
      doc.SetSelLength(doc.RichTextCellLength(t, r, c));
      doc.SetFontBold(line == 0);
      doc.SetSelLength(0);
    }
  }
  int s = 0;
  for (int c = 2; c <= 3; ++c)
    s += doc.RichTextCellAttribute(t, 0, c, caWidth);
  doc.SetRichTextCellAttribute(t, 0, 1, caWidth, doc.PageWidth() - (s + 2 * doc.PageMarginL()));
  doc.SetRichTextCellAttribute(t, 0, 0, caVertAlign, 1);
  // Text typed at the end lands after the table, not in its last cell.
  doc.SetSelStart(TRichTextDocument::EndPosition);
  doc.SetSelText("\r\nsuite");
  EXPECT_EQ(doc.RichTextRowCount(t), 2);
  EXPECT_EQ(doc.RichTextCellText(t, 2, 3), "L1C3");
  EXPECT_EQ(doc.RichTextCellAttribute(t, 1, 2, caBackColor), 12632256);
  EXPECT_EQ(doc.RichTextCellAttribute(t, 2, 2, caBackColor), 16777215);
  doc.SetSelStart(doc.RichTextCellStart(t, 2, 3));
  EXPECT_EQ(doc.Alignment(), alRight);
  EXPECT_EQ(doc.FontBold(), 0);
  EXPECT_EQ(doc.FontSize(), 9);
  doc.SetSelStart(doc.RichTextCellStart(t, 1, 3));
  EXPECT_EQ(doc.FontBold(), 1);
  EXPECT_TRUE(doc.Text().endsWith("\r\nsuite"));
}

TEST_F(TableTest, SideBySideTableRemovedWhenItsTextIsShort) {
  // A text beside a chart: written into cell (1, 1); a table left with under 5 characters goes.
  const struct {
    const char* text;
    bool kept;
  } cases[] = {{"", false}, {"abcd", false}, {"Le facteur progresse.\r\n", true}};
  for (const auto& c : cases) {
    TRichTextDocument d;
    d.SetSelText("avant\r\n");
    const int t = d.RichTextInsertTable(1, 2, -1);
    // A space is written and then selected and cleared, so the case's text is typed into an empty
    // cell through the selection.
    d.SetRichTextCellText(t, 1, 1, " ");
    d.SetSelStart(d.RichTextCellStart(t, 1, 1) - 1);
    d.SetSelLength(d.RichTextCellLength(t, 1, 1));
    d.SetSelText("");
    d.SetSelText(c.text);
    // "" and "abcd" are under 5 characters, so their tables are removed; RichTextDeleteTable acts
    // on the table at the caret, which is why the caret is moved into the cell first.
    if (d.RichTextCellText(t, 1, 1).size() < 5) {
      d.SetSelStart(d.RichTextCellStart(t, 1, 1) - 1);
      EXPECT_TRUE(d.RichTextDeleteTable());
    }
    EXPECT_EQ(d.RichTextRowCount(t) == 1, c.kept) << c.text;
    EXPECT_TRUE(d.Text().startsWith("avant")) << c.text;
  }
}
