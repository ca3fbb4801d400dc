/*
 * Builds the notes report in two steps. CollectNoteLines finds each cell note's book, sheet, row
 * and column in the open books and sorts the lines by book, sheet and row. WriteNotesReport then
 * clears a rich text document and refills it with margins, header, a title and a five-column table
 * of those lines.
 */
#include "main/output/reports/NotesReport.h"

#include "main/dossier/CellNotes.h"
#include "platform/richtext/MiseEnPage.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "shared/Books.h"

#include <QSignalBlocker>
#include <algorithm>
#include <tuple>

namespace zelvane::reports {

namespace {

// The window that shows a book, by book index.
QString WindowOf(int index) {
  // An index outside the book count gives an empty name.
  static const char* const names[] = {"Paramètres", "Historique", "Prévisionnel", "Tableaux annuels", "Trésorerie",
                                      "Evaluation", "Liasse", "Personnel", ""};
  return index >= 0 && index < shared::kBookCount ? QString::fromUtf8(names[index]) : QString();
}

// Row and column of the codes in a sheet: the last used column holds row codes, the last used row
// column codes.
bool FindCell(const sheet::TBook& book, int s, const QString& rowCode, const QString& colCode, int& row, int& col) {
  const sheet::TSheet& sh = book.SheetObject(s);
  const int lastRow = sh.LastRow(), lastCol = sh.LastCol();
  row = col = 0;
  // Row codes are looked for in the last used column and column codes in the last used row; the
  // first match wins, counting from 1, and both must be found.
  for (int r = 1; r <= lastRow && !row; ++r)
    if (book.Text(s, r, lastCol) == rowCode) row = r;
  for (int c = 1; c <= lastCol && !col; ++c)
    if (book.Text(s, lastRow, c) == colCode) col = c;
  return row > 0 && col > 0;
}

} // namespace

std::vector<TNoteLine> CollectNoteLines(const dossier::TCellNotes& notes) {
  struct TSorted {
    int Book, Sheet, Row;
    TNoteLine Line;
  };
  std::vector<TSorted> sorted;
  for (const dossier::TCellNote& note : notes.All()) {
    // Book starts at the book count so notes of an unknown book sort after all known books and
    // show the stored book name as window; Cell starts as "row code/column code" and keeps it when
    // the cell is not located.
    TSorted item{shared::kBookCount, 0, 0, {QString(), note.Key.Sheet, note.Key.RowCode + QLatin1Char('/') + note.Key.ColCode, QString(), note.Text}};
    item.Line.Window = note.Key.Book;
    for (int i = 0; i < shared::kBookCount; ++i) {
      const shared::TBookRef book = shared::GetBookByIndex(i);
      if (!book || book->TableName().compare(note.Key.Book, Qt::CaseInsensitive) != 0) continue;
      item.Book = i;
      item.Line.Window = WindowOf(i);
      const int s = book->FindSheet(note.Key.Sheet);
      int row = 0, col = 0;
      // When the sheet or either code is not found, Sheet and Row stay 0, so such notes sort
      // before the located ones of the same book and get no row label.
      if (s >= 1 && s <= book->NumSheets() && FindCell(*book, s, note.Key.RowCode, note.Key.ColCode, row, col)) {
        item.Sheet = s;
        item.Row = row;
        item.Line.Cell = sheet::CellName(row, col);
        item.Line.RowLabel = book->Text(s, row, 1).trimmed();
      }
      break;
    }
    sorted.push_back(item);
  }
  // Stable, so notes with equal book, sheet and row keep the order of notes.All().
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TSorted& a, const TSorted& b) { return std::tie(a.Book, a.Sheet, a.Row) < std::tie(b.Book, b.Sheet, b.Row); });
  std::vector<TNoteLine> lines;
  for (const TSorted& s : sorted) lines.push_back(s.Line);
  return lines;
}

void WriteNotesReport(richtext::TRichTextDocument& tx, const std::vector<TNoteLine>& lines, const QString& dossier, const QDate& today) {
  // The document emits no signals until the function returns.
  const QSignalBlocker blocker(&tx);
  tx.RichTextSelectPart(0);
  tx.RichTextClear();
  richtext::TMiseEnPage page;
  page.Haut = page.Bas = QStringLiteral("2");
  page.Gauche = page.Droite = QStringLiteral("1,5");
  page.EnteteGauche = QStringLiteral("{dossier}");
  page.EnteteCentre = QStringLiteral("{date}");
  page.EnteteDroite = QStringLiteral("Page : {page}");
  page.AppliqueMarges(tx);
  page.WriteHeaderFooter(tx, dossier, true, today, richtext::THeaderFooterStyle::Report);

  tx.SetFontName(QStringLiteral("Arial"));
  tx.SetFontSize(14);
  tx.SetFontBold(1);
  tx.SetAlignment(richtext::alCenter);
  tx.SetSelText(QStringLiteral("Notes de ZELVANE 5 \r\n"));
  tx.SetFontSize(11);
  // Only the subtitle is framed: the frame is reset right after it.
  tx.SetFrameStyle(richtext::fsLeft | richtext::fsRight | richtext::fsTop | richtext::fsBottom);
  tx.SetSelText(QStringLiteral("Commentaires sur les paramètres saisis\r\n"));
  tx.SetFrameStyle(0);
  tx.SetFontBold(0);
  tx.SetAlignment(richtext::alLeft);
  // With no note the report ends on a short sentence, with no table.
  if (lines.empty()) {
    tx.SetFontSize(10);
    tx.SetSelText(QStringLiteral("Aucune note dans ce dossier."));
    tx.SetSelStart(0);
    return;
  }
  const char* const heads[] = {"Fenêtre", "Feuille", "Cellule", "Ligne", "Note"};
  const int shares[] = {14, 16, 8, 26, 36}; // percent of the body width
  const int width = tx.PageWidth() - tx.PageMarginL() - tx.PageMarginR();
  tx.SetFontSize(9);
  const int table = tx.RichTextInsertTable(int(lines.size()) + 1, 5);
  // The table has one head row plus one per line; widths go through row 0 as shares of the body
  // width totalling 100 percent, so a body 10000 wide gives 1400, 1600, 800, 2600 and 3600.
  for (int c = 1; c <= 5; ++c) tx.SetRichTextCellAttribute(table, 0, c, richtext::caWidth, width * shares[c - 1] / 100);
  tx.SetRichTextCellAttribute(table, 0, 0, richtext::caAllBorders, 1);
  // Row 1 holds the grey heads, so the data rows start at 2.
  tx.SetRichTextCellAttribute(table, 1, 0, richtext::caBackColor, 0xE0E0E0);
  for (int c = 1; c <= 5; ++c) tx.SetRichTextCellText(table, 1, c, QString::fromUtf8(heads[c - 1]));
  for (size_t i = 0; i < lines.size(); ++i) {
    const TNoteLine& l = lines[i];
    const QString cells[] = {l.Window, l.Sheet, l.Cell, l.RowLabel, l.Text};
    for (int c = 1; c <= 5; ++c) tx.SetRichTextCellText(table, int(i) + 2, c, cells[c - 1]);
  }
  tx.SetSelStart(0);
}

} // namespace zelvane::reports
