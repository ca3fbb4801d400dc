// The report's comment boxes: one under its data row as the report is written, one added at the
// caret, the highlight of the box at the caret, what is typed in it stored, one filled from the
// comments window.
#include "main/output/reports/ReportWriter.h"

#include "main/dossier/ZelvaneCommentaires.h"
#include "platform/richtext/RichTextDocument.h"

#include <QTextTable>

namespace zelvane::reports {

namespace {

// Only decodes the bytes as UTF-8; it turns the selection's RTF into a QString for storage.
QString RtfOrText(const QByteArray& rtf) { return QString::fromUtf8(rtf); }

} // namespace

// The box is appended at the document's end and recorded as row 1 with Comment 1, under the data
// row's code, sheet and book, so FindRow with comment 1 finds it later.
void TReportWriter::CommentBoxAfter(const TReportRow& data, const QString& rtf) {
  const int box = NewTableAtEnd(1);
  FTx.SetRichTextCellAttribute(box, 1, 1, richtext::caAllBorders, 60);
  SetBoxText(box, rtf.toUtf8());
  FRows.Add({data.RowCode, 1, box, data.Sheet, data.Book, 1});
}

// The whole of the single cell is selected, so its old content is replaced. An empty value is
// written as one space, so the cell keeps a character.
void TReportWriter::SetBoxText(int table, const QByteArray& rtf) {
  QTextTable* t = FTx.Table(table);
  if (!t) return;
  const QTextTableCell cell = t->cellAt(0, 0);
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  FTx.SetCursor(c);
  FTx.SetAlignment(richtext::alLeft);
  if (rtf.startsWith("{\\rtf")) {
    FTx.LayoutBatchPoint(); // the reader looks for the table it writes into
    FTx.SetRTFSelText(rtf);
  }
  else FTx.SetSelText(rtf.isEmpty() ? QStringLiteral(" ") : QString::fromUtf8(rtf));
}

// Returns false outside the main text, outside a table, on an unrecorded row, or when the caret is
// already in a box.
bool TReportWriter::InsertCommentBox() {
  const QSignalBlocker blocker(&FTx);
  if (FTx.SelectedPart() != richtext::ptMainText) return false;
  const richtext::TCellPosition at = FTx.RichTextCellAtInput();
  if (at.Table == 0) return false;
  const TReportRow* found = FRows.Find(at.Table, at.Row);
  if (!found || found->Comment == 1) return false;
  // This is a copy, so the values used below stay fixed while FRows is rekeyed and extended.
  const TReportRow data = *found;
  QTextTable* t = FTx.Table(at.Table);
  const int rows = t->rows();
  int below = 0;
  // When the caret row is not the table's last, the table is split and both cut edges get a
  // border. FRows is rekeyed so the rows below are numbered from 1 in the new table. For example,
  // with the caret on row 3 of 5, rows 4 and 5 become rows 1 and 2 of `below`.
  if (at.Row < rows) {
    below = FTx.RichTextSplitTable();
    if (below <= 0) return false;
    FTx.SetRichTextCellAttribute(at.Table, at.Row, 0, richtext::caBottomBorder, 1);
    FTx.SetRichTextCellAttribute(below, 1, 0, richtext::caTopBorder, 1);
    FRows.Rekey(at.Table, at.Row, below);
  }
  // The box goes into the paragraph that follows the table.
  t = FTx.Table(at.Table);
  QTextCursor after(t->document());
  after.setPosition(t->lastPosition() + 1);
  after.insertBlock(); // a paragraph of its own for the box
  // Stepping back leaves the caret in the empty paragraph directly after the table, so the box
  // sits under the data row and what followed stays after it.
  after.movePosition(QTextCursor::PreviousBlock);
  FTx.SetCursor(after);
  const int box = FTx.RichTextInsertTable(1, 1);
  FTx.SetRichTextCellAttribute(box, 1, 1, richtext::caAllBorders, 60);
  FTx.SetAlignment(richtext::alLeft);
  FRows.Add({data.RowCode, 1, box, data.Sheet, data.Book, 1});
  ReplaceHeadings(data); // the rows below moved down
  // The caret goes into the box's cell, so typing fills the new comment.
  FTx.SetCursor(FTx.Table(box)->cellAt(0, 0).firstCursorPosition());
  return true;
}

// FHighlighted holds the highlighted box's table, or -1 for none. The early return means that
// moving within the same box edits nothing. The previous box is reset to white only if its table
// still exists.
void TReportWriter::Highlight() {
  const richtext::TCellPosition at = FTx.SelectedPart() == richtext::ptMainText ? FTx.RichTextCellAtInput() : richtext::TCellPosition{};
  const TReportRow* row = at.Table ? FRows.Find(at.Table, at.Row) : nullptr;
  const int box = row && row->Comment == 1 ? row->Table : -1;
  if (box == FHighlighted) return;
  const QSignalBlocker blocker(&FTx);
  if (FHighlighted > 0 && FTx.Table(FHighlighted)) FTx.SetRichTextCellAttribute(FHighlighted, 1, 1, richtext::caBackColor, kWhite);
  if (box > 0) FTx.SetRichTextCellAttribute(box, 1, 1, richtext::caBackColor, kHighlight);
  FHighlighted = box;
}

// Returns false unless the caret is in a box. A box holding only whitespace is stored as an empty
// comment; otherwise its RTF is stored. The caret is restored before storing.
bool TReportWriter::StoreCommentAtCaret() {
  const richtext::TCellPosition at = FTx.SelectedPart() == richtext::ptMainText ? FTx.RichTextCellAtInput() : richtext::TCellPosition{};
  const TReportRow* row = at.Table ? FRows.Find(at.Table, at.Row) : nullptr;
  if (!row || row->Comment != 1) return false;
  const QSignalBlocker blocker(&FTx);
  const QTextCursor before = FTx.Cursor();
  const QTextTableCell cell = FTx.Table(at.Table)->cellAt(0, 0);
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  FTx.SetCursor(c);
  const QString plain = FTx.SelText().trimmed();
  const QString rtf = plain.isEmpty() ? QString() : RtfOrText(FTx.RTFSelText());
  FTx.SetCursor(before);
  FComments.SetCommentaire(row->RowCode, rtf, row->Sheet, row->Book);
  return true;
}

bool TReportWriter::UpdateComment(const QString& code, const QString& sheetName, const QString& book, const QString& rtf) {
  const QSignalBlocker blocker(&FTx);
  FTx.RichTextSelectPart(0);
  // With no box yet, the data row is looked up. An empty comment then returns true without adding
  // a box; otherwise the caret is put on the data row's first cell and InsertCommentBox creates
  // the box, which is then found again.
  const TReportRow* box = FRows.FindRow(code, sheetName, book, 1);
  if (!box) {
    const TReportRow* data = FRows.FindRow(code, sheetName, book, 0);
    if (!data) return false;
    if (rtf.isEmpty()) return true; // nothing to show
    QTextTable* t = FTx.Table(data->Table);
    if (!t || data->Row > t->rows()) return false;
    FTx.SetCursor(t->cellAt(data->Row - 1, 0).firstCursorPosition());
    if (!InsertCommentBox()) return false;
    box = FRows.FindRow(code, sheetName, book, 1);
    if (!box) return false;
  }
  const TReportRow filled = *box;
  SetBoxText(filled.Table, rtf.toUtf8());
  ReplaceHeadings(filled); // the box's height changed with its text
  return true;
}

} // namespace zelvane::reports
