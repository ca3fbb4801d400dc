#pragma once
// The report document written from the dossier's sheets: the history and forecast sheets and the
// valuation sheets turned into tables that follow the cells' widths, fonts, alignments, borders and
// fills, each row comment shown as a box under its row; and the comment boxes afterwards (adding
// one at the caret, the highlight, storing what is typed, filling one from the comments window).
#include "main/output/reports/ReportChoices.h"
#include "main/output/reports/ReportRows.h"
#include "platform/richtext/MiseEnPage.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zelvane::sheet {
class TBook;
struct TCellFormat;
}
namespace zelvane::richtext {
class TRichTextDocument;
}
namespace zelvane::dossier {
class TZelvaneCommentaires;
}

namespace zelvane::reports {

// Escape was pressed during a generation.
class EReportCancelled : public std::runtime_error {
public:
  EReportCancelled() : std::runtime_error("end") {}
};

struct TReportSources {
  sheet::TBook* History = nullptr;
  sheet::TBook* Forecast = nullptr;
  sheet::TBook* Valuation = nullptr;
  QString Dossier; // the name "{dossier}" stands for
  QString Firm;    // the author of the written PDF
  QDate Today = QDate::currentDate();
};

class TReportWriter {
public:
  static constexpr int kRowsPerTable = 50; // a table holds at most 49 rows
  static constexpr int kHighlight = 0x969696;
  static constexpr int kWhite = 0xFFFFFF;

  TReportWriter(richtext::TRichTextDocument& tx, dossier::TZelvaneCommentaires& comments);

  // Polled before each sheet row; true stops the generation, keeping what was written.
  std::function<bool()> EscapePressed;
  // Called now and then during a generation, to keep the program responsive.
  std::function<void()> Progress;
  // The caption of a valuation sheet being written ("3  Goodwill").
  std::function<void(const QString&)> SheetCaption;

  // Clears the document, sets margins, header and footer, and writes the chosen parts. False when
  // Escape stopped it.
  bool GenerateAll(const TReportSources& sources, const TReportChoices& choices, const richtext::TMiseEnPage& page);
  // An empty document whose margins, header and footer are those of `sources`' dossier.
  void Clear(const TReportSources& sources, const richtext::TMiseEnPage& page);
  // The book's current sheet (history or forecast).
  void AppendSheet(sheet::TBook& book);
  void AppendValuationSheets(sheet::TBook& book);

  // An empty comment box under the data row at the caret; false when the caret is not on one.
  bool InsertCommentBox();
  // The box under the caret shown grey, the one shown before white again.
  void Highlight();
  int Highlighted() const { return FHighlighted; }
  // The text of the comment box at the caret into the comment store; false when not in a box.
  bool StoreCommentAtCaret();
  // The comment box of a sheet row after the comments window stored `rtf` (added when missing,
  // emptied for an empty text); false when the report does not show that row.
  bool UpdateComment(const QString& code, const QString& sheet, const QString& book, const QString& rtf);

  TReportRows& Rows() { return FRows; }
  const TReportRows& Rows() const { return FRows; }
  // 1 .. n: the sheet whose name equals `name` whatever its case, else the sheet count + 1.
  static int FindSheet(const sheet::TBook& book, const QString& name);
  // The sum of the widths (twips) of the visible columns of the current sheet; their count.
  static int VisibleColumnsWidth(const sheet::TBook& book, int first, int last);
  static int VisibleColumnCount(const sheet::TBook& book, int first, int last);

private:
  struct TState;
  // Margins, header and footer ("{date}" written out), the PDF's information.
  void WriteHeaderFooter(const TReportSources& sources, const richtext::TMiseEnPage& page);
  void AppendValuationSheet(sheet::TBook& book, int lastRow, int lastCol, int countCol, int startCol, int controlCol);
  void PageBreak();
  void CheckEscape();
  // A table at the end of the text; a data table's cells draw their own edges (separate borders,
  // a shared edge set on one side only), which the page layout works out far faster than collapsed ones.
  int NewTableAtEnd(int columns, int rows = 1, bool data = false);
  // The table's rows beyond `written` removed; its last row's bottom border.
  void FinishTable(int table, int written, bool bottomBorder);
  void WriteCell(sheet::TBook& book, int row, int col, int table, int tableRow, int tableCol, const TState& state,
                 const QString& text, bool lastColumn);
  // The data row written at `row` of the sheet, with its comment box when the store holds one.
  TReportRow RecordRow(const sheet::TBook& book, int row, int table, int counter, bool& newTable);
  void CopyFont(const sheet::TCellFormat& format);
  // The widths (twips) of the sheet's columns (index 1 to `lastCol`), one set for all its tables:
  // from the texts of its rows in the report's font.
  std::vector<int> SheetGrid(const sheet::TBook& book, int lastRow, int codeCol, int lastCol);
  // The first sheet column of each cell of a row of layout `code`.
  static std::vector<int> RowColumns(const QString& code, int lastCol);
  // The width (twips) a text takes in a cell of that format as the report writes it, its padding included.
  int TextTwips(const sheet::TCellFormat& format, const QString& text);
  // The widths (twips) of a valuation sheet's columns (index 2 to `lastCol`, one set for all its
  // tables), from the texts of the rows written (each with its number of columns).
  std::vector<int> ValuationWidths(const sheet::TBook& book, const std::vector<std::pair<int, int>>& rows, int lastCol, int controlCol);
  // A valuation cell's text: the method and rate choices read through their control column.
  static QString ValuationText(const sheet::TBook& book, int row, int col, int controlCol);
  // What a row's texts need (twips) in each table column, then its label's longest word; the
  // heading row's texts as written (`lastRow` ends the sheet's rows).
  std::vector<int> RowNeed(const sheet::TBook& book, int row, const std::vector<int>& firsts, int lastRow);
  // Each sheet's heading row (the years) again at the top of every page its tables continue on.
  void RepeatHeadings();
  // `safety`: the pixels kept free at the bottom of a page.
  void PlaceHeadings(size_t heading, double safety);
  // One paragraph at most after a table where the page breaks (the copies of the headings and the
  // cuts they make leave several).
  void TidyPageBreaks();
  // The copies of the heading of `row`'s sheet taken out and placed again (a comment box moved
  // the rows below it).
  void ReplaceHeadings(const TReportRow& row);
  void CommentBoxAfter(const TReportRow& data, const QString& rtf);
  void SetBoxText(int table, const QByteArray& rtf);

  richtext::TRichTextDocument& FTx;
  dossier::TZelvaneCommentaires& FComments;
  TReportRows FRows;
  // A sheet's heading row as written and the range of its rows in FRows.
  struct THeading {
    int Table = 0, Row = 0;
    int FirstRow = 0, EndRow = 0;
  };
  std::vector<THeading> FHeadings;
  // The indices in FRows of a sheet's rows in the document's order.
  std::vector<int> SheetRows(const THeading& heading) const;
  // A heading's copy, the table it was cut from and whether the cut drew its bottom border.
  struct TCopy {
    size_t Heading = 0;
    int Table = 0;
    int Upper = 0, UpperRow = 0;
    bool Border = false;
  };
  std::vector<TCopy> FCopies;
  std::map<int, std::vector<int>> FRowNeeds; // of the sheet being written, by row
  // A font's metrics and the widths (pixels) of the texts measured in it.
  struct TMeasures {
    QFontMetricsF Metrics;
    QHash<QString, double> Widths;
  };
  std::map<std::pair<QString, int>, TMeasures> FMetrics; // by font name (and weight) and size
  int FHighlighted = -1;
  int FUsable = 0;
  int FRowsSinceProgress = 0;
  bool FWritten = false;
};

} // namespace zelvane::reports
