// The report's valuation sheets: each table the valuation book's "service" sheet lists, written
// as tables that follow its cells, the method and rate choices shown by their control column.
#include "main/output/reports/ReportWriter.h"
#include "main/output/reports/ReportWriterParts.h"

#include "main/dossier/ZelvaneCommentaires.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <algorithm>

namespace zelvane::reports {

using richtext::TRichTextDocument;
using sheet::TBook;

void TReportWriter::AppendValuationSheets(TBook& book) {
  TBookPlace place(book);
  const int service = FindSheet(book, QStringLiteral("service"));
  if (service > book.NumSheets()) return;
  bool started = false;
  for (int row = 2; row <= 20; ++row) {
    if (row == 3 || row == 17 || row == 20) continue;
    const QString start = book.Text(service, row, 2);
    const QString sheetName = start.section(QLatin1Char('!'), 0, 0).remove(QLatin1Char('\''));
    if (sheetName.isEmpty() || sheetName == QStringLiteral("TourDeTableSynthèse")) continue;
    int s = 0;
    for (int i = 1; i <= book.NumSheets(); ++i)
      if (book.SheetName(i) == sheetName) s = i;
    if (s == 0) continue;
    int endSheet = 0, endRow = 0, endCol = 0;
    if (!Locate(book, book.Text(service, row, 3), endSheet, endRow, endCol) || endSheet != s) continue;
    book.SetSheet(s);
    // The code line below the tables is never written.
    const int lastRow = std::min(endRow - 1, book.LastRow() - 1), lastCol = endCol - 1;
    const int startCol = shared::FindCodeColumn(&book, QStringLiteral("30000"));
    const int countCol = shared::FindCodeColumn(&book, QStringLiteral("26000"));
    int controlCol = 0;
    if (sheetName == QStringLiteral("ChoixMéthodes")) controlCol = shared::FindCodeColumn(&book, QStringLiteral("10000"));
    else if (sheetName == QStringLiteral("ChoixTauxParam")) controlCol = shared::FindCodeColumn(&book, QStringLiteral("11000"));
    if (book.Text(s, 1, 27) != QLatin1String("1") || countCol == 0) continue;
    if (SheetCaption) SheetCaption(QString::number(s) + QStringLiteral("  ") + sheetName);
    // The chapter starts a page; its short tables share pages.
    if (FWritten && !started) PageBreak();
    AppendValuationSheet(book, lastRow, lastCol, countCol, startCol, controlCol);
    FWritten = started = true;
  }
}

QString TReportWriter::ValuationText(const TBook& book, int r, int c, int controlCol) {
  const int s = book.Sheet();
  const QString text = book.Text(s, r, c);
  const QString control = controlCol > 0 ? book.Text(s, r, controlCol) : QString();
  if (control.isEmpty()) return text;
  const QString sheetName = book.SheetName(s);
  bool digits = true;
  for (QChar ch : control) digits = digits && ch.isDigit();
  if (sheetName == QStringLiteral("ChoixMéthodes") && c == 4) {
    const QString v = text.trimmed().toUpper();
    if (v == QLatin1String("TRUE") || v == QLatin1String("VRAI")) return QStringLiteral("☑");
    if (v == QLatin1String("FALSE") || v == QLatin1String("FAUX")) return QStringLiteral("☐");
  } else if (sheetName == QStringLiteral("ChoixMéthodes") && c == 2 && digits) {
    return book.Text(s, r + control.toInt(), 2);
  } else if (sheetName == QStringLiteral("ChoixTauxParam") && c == 4 && digits) {
    return book.Text(s, 48, controlCol).split(QLatin1Char(';')).value(control.toInt());
  }
  return text;
}

std::vector<int> TReportWriter::ValuationWidths(const TBook& book, const std::vector<std::pair<int, int>>& rows, int lastCol, int controlCol) {
  const int s = book.Sheet();
  // By sheet column: what its texts need, the labels' whole texts (column B keeps at least its
  // longest word).
  std::vector<int> need(size_t(lastCol) + 1, 0);
  int label = 0;
  for (const auto& [r, n] : rows)
    for (int c = 2; c <= std::min(n, lastCol); ++c) {
      if (book.ColHidden(c)) continue;
      const QString text = ValuationText(book, r, c, controlCol).trimmed();
      if (text.isEmpty()) continue;
      const sheet::TCellFormat f = book.CellFormat(s, r, c);
      if (c == 2) {
        label = std::max(label, TextTwips(f, text));
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) need[2] = std::max(need[2], TextTwips(f, word));
      } else {
        need[size_t(c)] = std::max(need[size_t(c)], TextTwips(f, text));
      }
    }
  // Each column as wide as its longest text (a figure whole, with room on both sides), the labels
  // up to their whole text where the page has room; what is left goes to the columns in the
  // sheet's proportions (those alone ran neighbouring figures together and cut words in narrow
  // cells). One set of widths for all the sheet's tables: a heading stands over its figures.
  int needed = 0, sheetTotal = 0;
  for (int c = 2; c <= lastCol; ++c)
    if (!book.ColHidden(c)) {
      need[size_t(c)] = std::max(15, need[size_t(c)]);
      needed += need[size_t(c)];
      sheetTotal += std::max(1, book.ColWidthTwips(c));
    }
  if (lastCol >= 2 && !book.ColHidden(2)) {
    const int more = std::clamp(FUsable - needed, 0, std::max(0, label - need[2]));
    need[2] += more;
    needed += more;
  }
  const int spare = std::max(0, FUsable - needed);
  std::vector<int> grid(size_t(lastCol) + 1, 0);
  for (int c = 2; c <= lastCol; ++c) {
    if (book.ColHidden(c)) continue;
    const qint64 own = need[size_t(c)];
    grid[size_t(c)] = needed > FUsable ? std::max(15, int(own * FUsable / needed)) // never wider than the page
                                       : int(own + qint64(spare) * std::max(1, book.ColWidthTwips(c)) / std::max(1, sheetTotal));
  }
  return grid;
}

void TReportWriter::AppendValuationSheet(TBook& book, int lastRow, int lastCol, int countCol, int startCol, int controlCol) {
  const int s = book.Sheet();
  const QString sheetName = book.SheetName(s);
  const QString bookName = book.TableName();
  const TLayoutLock lock(FTx);
  FTx.RichTextSelectPart(0);
  FTx.SetSelStart(TRichTextDocument::EndPosition);
  const int total = VisibleColumnsWidth(book, 2, lastCol);
  FUsable = FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR();
  if (total <= 0) return; // every column hidden: no table
  FTx.SetFontSize(10);
  TState state;
  state.Sheet = s;
  state.LayoutCode = 0;
  state.ValuesRight = true;
  // The title.
  {
    CopyFont(book.CellFormat(s, 1, 2));
    FTx.SetAlignment(richtext::alLeft);
    const QString title = book.Text(s, 1, 2);
    FTx.SetSelText(title.isEmpty() ? QStringLiteral(" ") : title);
  }
  bool newTable = true;
  int table = 0, counter = 0, n = 0;
  // A sheet whose rows carry no column count is written over its whole width, a row without a
  // label being a separator.
  // A count is a number of columns or a page break (the column also holds the sources of lists).
  auto isCount = [](const QString& text) {
    bool number = false;
    return text.trimmed() == QLatin1String("SautDePage") || (text.trimmed().toInt(&number) > 0 && number);
  };
  bool counted = false;
  for (int r = 2; r <= lastRow && !counted; ++r) counted = !book.RowHidden(r) && isCount(book.Text(s, r, countCol));
  auto countOf = [&](int r) {
    if (counted) return book.Text(s, r, countCol);
    return book.Text(s, r, 2).trimmed().isEmpty() ? QString() : QString::number(lastCol);
  };
  std::vector<std::pair<int, int>> written; // the rows written, with their columns
  for (int r = 2; r <= lastRow; ++r) {
    if (book.RowHidden(r)) continue;
    const QString count = countOf(r).trimmed();
    if (count.isEmpty() || count == QLatin1String("SautDePage")) continue;
    written.push_back({r, std::min(count.toInt(), lastCol)});
  }
  const std::vector<int> grid = ValuationWidths(book, written, lastCol, controlCol);
  for (int r = 2; r <= lastRow; ++r) {
    CheckEscape();
    if (book.RowHidden(r)) continue;
    const QString count = countOf(r);
    if (count == QLatin1String("SautDePage")) {
      PageBreak();
      newTable = true;
      continue;
    }
    if (count.trimmed().isEmpty()) {
      state.TopPending = true;
      newTable = true;
      continue;
    }
    if (startCol > 0 && book.Text(s, r, startCol) == QLatin1String("1")) newTable = true;
    if (newTable) {
      n = std::min(count.trimmed().toInt(), lastCol);
      const int columns = VisibleColumnCount(book, 2, n);
      if (columns == 0) continue;
      if (table > 0) FinishTable(table, counter - 1, false);
      int planned = 0;
      for (int i = r; i <= lastRow; ++i) {
        if (book.RowHidden(i)) continue;
        const QString c = countOf(i);
        if (c == QLatin1String("SautDePage") || c.trimmed().isEmpty()) break;
        if (i > r && startCol > 0 && book.Text(s, i, startCol) == QLatin1String("1")) break;
        ++planned;
        if (!FComments.GetCommentaire(dossier::TZelvaneCommentaires::RowCode(&book, i), sheetName, bookName).isEmpty()) break;
      }
      FTx.SetFontSize(6);
      table = NewTableAtEnd(columns, std::max(planned, 1), true);
      int j = 0;
      for (int c = 2; c <= n; ++c)
        if (!book.ColHidden(c)) FTx.SetRichTextCellAttribute(table, 1, ++j, richtext::caWidth, std::max(15, grid[size_t(c)]));
      counter = 1;
      newTable = false;
    }
    int k = 0;
    for (int c = 2; c <= n; ++c) {
      if (book.ColHidden(c)) continue;
      ++k;
      WriteCell(book, r, c, table, counter, k, state, ValuationText(book, r, c, controlCol), false);
    }
    state.TopPending = false;
    RecordRow(book, r, table, counter, newTable);
    ++counter;
  }
  if (table > 0) FinishTable(table, counter - 1, false);
}
} // namespace zelvane::reports
