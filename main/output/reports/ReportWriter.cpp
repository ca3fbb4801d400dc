#include "main/output/reports/ReportWriter.h"
#include "main/output/reports/ReportWriterParts.h"

#include "main/dossier/ZelvaneCommentaires.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/TableFlow.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace zelvane::reports {

using richtext::TRichTextDocument;
using sheet::TBook;

namespace {

// Table columns of a layout code: the first sheet column of each; any other code (a sheet without
// layout codes) gives every column up to the last.
std::vector<int> LayoutColumns(const QString& code, int lastCol) {
  static const std::map<QString, std::vector<int>> layouts = {
      {QStringLiteral("1"), {1}},
      {QStringLiteral("2"), {1, 3, 5, 7}},
      {QStringLiteral("3"), {1, 3}},
      {QStringLiteral("4"), {1, 3, 4, 5, 6, 7, 8}},
      {QStringLiteral("10"), {1, 2, 3, 4, 5}},
  };
  const auto it = layouts.find(code.trimmed());
  if (it != layouts.end()) return it->second;
  std::vector<int> all;
  for (int c = 1; c <= lastCol; ++c) all.push_back(c);
  return all;
}

int WinColor(std::uint32_t rgb, int automatic) {
  if (rgb == sheet::kAutoColor) return automatic;
  return int(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// A cell's padding on each side (the tables' own), twips.
constexpr int kCellGap = 30;

// A figure as a cell shows it: "1 250", "-3,5", "(12)", "38,0%", "+1,9", or with a unit after a
// no-break space.
bool IsAmountText(const QString& text) {
  static const QRegularExpression amount(QStringLiteral("^[-+(]?[0-9][0-9 \u00A0\u202F.,]*\\)?(\\s*%|\u00A0\\p{L}+\\.?)?$"));
  return amount.match(text.trimmed()).hasMatch();
}

// A cell's text as the sheet shows it: an empty input of a forecast year shows the value it
// carries from the year before (the print shows it too).
QString ShownText(const TBook& book, int sheet, int row, int col) {
  const QString text = book.Text(sheet, row, col);
  return text.isEmpty() ? book.CarriedText(sheet, row, col) : text;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The heading of a value column its sheet leaves empty: the forecast's shares of the turnover (a
// column of unsigned percentages).
QString ColumnHeading(const TBook& book, int sheet, int col, int fromRow, int toRow) {
  for (int r = fromRow; r <= toRow; ++r) {
    const QString text = book.Text(sheet, r, col).trimmed();
    if (text.isEmpty()) continue;
    return text.endsWith(QLatin1Char('%')) && text[0].isDigit() ? shared::LanguageText(9906, "% CA") : QString();
  }
  return {};
}

// A sheet's heading row: a frozen row with its label and a value column filled (the years); the
// history's rank row ("N-2", "N-1", "N") above the dates has no label.
bool IsHeadingRow(const TBook& book, int sheet, int row, const std::vector<int>& firsts) {
  if (row >= book.FixedRows() || book.Text(sheet, row, firsts.front()).trimmed().isEmpty()) return false;
  for (int first : firsts)
    if (first != firsts.front() && !book.ColHidden(first) && !book.Text(sheet, row, first).trimmed().isEmpty()) return true;
  return false;
}

// The document's changes laid out once, in one pass, at the end of a whole generation.
class TLayoutBatch {
public:
  explicit TLayoutBatch(TRichTextDocument& tx) : FTx(tx) { FTx.BeginLayoutBatch(); }
  ~TLayoutBatch() { FTx.EndLayoutBatch(); }
  TLayoutBatch(const TLayoutBatch&) = delete;
  TLayoutBatch& operator=(const TLayoutBatch&) = delete;

private:
  TRichTextDocument& FTx;
};

} // namespace

TReportWriter::TReportWriter(TRichTextDocument& tx, dossier::TZelvaneCommentaires& comments) : FTx(tx), FComments(comments) {}

int TReportWriter::FindSheet(const TBook& book, const QString& name) {
  for (int s = 1; s <= book.NumSheets(); ++s)
    if (SameName(book.SheetName(s), name)) return s;
  return book.NumSheets() + 1;
}

int TReportWriter::VisibleColumnsWidth(const TBook& book, int first, int last) {
  int width = 0;
  for (int c = std::max(first, 1); c <= last; ++c)
    if (!book.ColHidden(c)) width += book.ColWidthTwips(c);
  return width;
}

int TReportWriter::VisibleColumnCount(const TBook& book, int first, int last) {
  int count = 0;
  for (int c = std::max(first, 1); c <= last; ++c)
    if (!book.ColHidden(c)) ++count;
  return count;
}

void TReportWriter::WriteHeaderFooter(const TReportSources& sources, const richtext::TMiseEnPage& page) {
  page.AppliqueMarges(FTx);
  // "{date}": the day's long date in the interface's language.
  richtext::TMiseEnPage parts = page;
  const QLocale locale = shared::LanguageIndex() == 3 ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::French, QLocale::France);
  QString today = locale.toString(sources.Today, QLocale::LongFormat);
  if (!today.isEmpty()) today[0] = today[0].toUpper();
  for (QString* part : {&parts.EnteteGauche, &parts.EnteteCentre, &parts.EnteteDroite, &parts.PiedGauche, &parts.PiedCentre, &parts.PiedDroite})
    part->replace(QStringLiteral("{date}"), today);
  parts.WriteHeaderFooter(FTx, sources.Dossier, true, sources.Today, richtext::THeaderFooterStyle::Report);
  FTx.Renderer().SetPdfInfo({sources.Dossier.isEmpty() ? QStringLiteral("Rapport") : sources.Dossier + QStringLiteral(" – Rapport"),
                             sources.Firm, QStringLiteral("Zelvane ") + app::GetVersionText()});
  // The body ends a little above the footer's top, so that no row is drawn over it.
  {
    std::unique_ptr<QTextDocument> footer(FTx.Footer()->clone());
    footer->setDocumentMargin(0);
    footer->setTextWidth(richtext::TwipsToPixels(FTx.Page().BodyWidth()));
    const int top = FTx.Page().FooterDistance + richtext::PixelsToTwips(footer->size().height()) + 120;
    if ((FTx.HeaderFooter() & richtext::hfFooter) && !FTx.Footer()->isEmpty() && FTx.PageMarginB() < top) FTx.SetPageMarginB(top);
  }
}

void TReportWriter::Clear(const TReportSources& sources, const richtext::TMiseEnPage& page) {
  const QSignalBlocker blocker(&FTx);
  FHighlighted = -1;
  FTx.RichTextSelectPart(0);
  FTx.RichTextClear();
  FRows.Clear();
  FHeadings.clear();
  FCopies.clear();
  WriteHeaderFooter(sources, page);
  FTx.SetSelStart(0);
}

bool TReportWriter::GenerateAll(const TReportSources& sources, const TReportChoices& choices, const richtext::TMiseEnPage& page) {
  const QSignalBlocker blocker(&FTx);
  const bool undo = FTx.UndoEnabled();
  FTx.SetUndoEnabled(false);
  FTx.SetLockWindowUpdate(true);
  FHighlighted = -1;
  FTx.RichTextSelectPart(0);
  FTx.RichTextClear();
  WriteHeaderFooter(sources, page);
  // Words are never cut: a label too long for its column goes to the next line whole.
  QTextOption wrap = FTx.Main()->defaultTextOption();
  wrap.setWrapMode(QTextOption::WordWrap);
  FTx.Main()->setDefaultTextOption(wrap);
  FRows.Clear();
  FHeadings.clear();
  FMetrics.clear();
  FWritten = false;
  FRowsSinceProgress = 0;
  bool complete = true;
  std::optional<TLayoutBatch> batch(std::in_place, FTx);
  try {
    auto sheetPart = [&](TBook* book, const QString& name) {
      if (!book) return;
      const int s = FindSheet(*book, name);
      if (s > book->NumSheets()) return;
      TBookPlace place(*book);
      book->SetSheet(s);
      if (FWritten) PageBreak();
      AppendSheet(*book);
      FWritten = true;
    };
    if (choices.WhatIsThisTag(rtHistory) == 1) sheetPart(sources.History, QStringLiteral("Historique"));
    if (choices.WhatIsThisTag(rtComponents) == 1) sheetPart(sources.Forecast, QStringLiteral("Composantes"));
    if (choices.WhatIsThisTag(rtGeneralFactors) == 1) sheetPart(sources.Forecast, QStringLiteral("Fact généraux"));
    if (choices.WhatIsThisTag(rtValuation) == 1 && sources.Valuation) AppendValuationSheets(*sources.Valuation);
  } catch (const EReportCancelled&) {
    complete = false; // what was written stays
  } catch (...) {
    batch.reset();
    FTx.SetLockWindowUpdate(false);
    FTx.SetUndoEnabled(undo);
    throw;
  }
  RepeatHeadings();
  TidyPageBreaks();
  batch.reset();
  FTx.SetLockWindowUpdate(false);
  FTx.SetUndoEnabled(undo);
  FTx.SetSelStart(0);
  return complete;
}

void TReportWriter::CheckEscape() {
  if (EscapePressed && EscapePressed()) throw EReportCancelled();
  if (Progress && ++FRowsSinceProgress >= 25) {
    FRowsSinceProgress = 0;
    Progress();
  }
}

void TReportWriter::PageBreak() {
  FTx.RichTextSelectPart(0);
  FTx.SetSelStart(TRichTextDocument::EndPosition);
  FTx.SetSelText(QStringLiteral("\f"));
}

int TReportWriter::NewTableAtEnd(int columns, int rows, bool data) {
  FTx.SetSelStart(TRichTextDocument::EndPosition);
  const int id = data ? FTx.RichTextInsertFilledTable(rows, columns) : FTx.RichTextInsertTable(rows, columns);
  if (QTextTable* t = data ? FTx.Table(id) : nullptr) {
    QTextTableFormat f = t->format();
    f.setBorderCollapse(false);
    t->setFormat(f);
  }
  return id;
}

void TReportWriter::FinishTable(int table, int written, bool bottomBorder) {
  QTextTable* t = FTx.Table(table);
  if (!t || written < 1) return;
  // Rows planned but not written (Escape) go.
  if (t->rows() > written) t->removeRows(written, t->rows() - written);
  if (bottomBorder) FTx.SetRichTextCellAttribute(table, written, 0, richtext::caBottomBorder, 1);
}

void TReportWriter::WriteCell(TBook& book, int row, int col, int table, int tableRow, int tableCol, const TState& state,
                              const QString& text, bool lastColumn) {
  QTextTable* t = FTx.Table(table);
  FTx.SetCursor(t->cellAt(tableRow - 1, tableCol - 1).firstCursorPosition());
  const sheet::TCellFormat f = book.CellFormat(state.Sheet, row, col);
  CopyFont(f);
  int align = richtext::alLeft;
  switch (f.HAlign) {
  case sheet::haRight: align = richtext::alRight; break;
  case sheet::haCenter: align = richtext::alCenter; break;
  case sheet::haCenterAcrossSelection: align = state.LayoutCode == 2 ? richtext::alCenter : richtext::alRight; break;
  case sheet::haGeneral:
    if (book.Type(state.Sheet, row, col) == sheet::ctNumber) align = richtext::alRight;
    break;
  default: break;
  }
  // An amount written as text (a total) keeps the alignment of the amounts above it.
  const bool isAmount = tableCol > 1 && IsAmountText(text);
  if (align == richtext::alLeft && isAmount) align = richtext::alRight;
  // A column's heading and its texts stand over the amounts' right edge.
  if (align == richtext::alLeft && tableCol > 1 && state.ValuesRight) align = richtext::alRight;
  if (tableCol > 1 && state.Heading) align = richtext::alRight;
  // An amount in a cell over several columns stands in its first column, under its heading.
  const bool inFirst = isAmount && state.SpanRest > 0;
  if (inFirst) align = richtext::alRight;
  FTx.SetAlignment(align);
  FTx.SetSelText(text.isEmpty() ? QStringLiteral(" ") : text);
  // A new cell has no borders and a white fill: only what differs is set. An edge shared with the
  // cell above or on the left is drawn by that cell, once.
  auto side = [&](int attribute, sheet::TBorderEdge edge, bool forced, int r = 0, int c = 0) {
    if (forced || f.Borders[edge].Style > 0) FTx.SetRichTextCellAttribute(table, r > 0 ? r : tableRow, c > 0 ? c : tableCol, attribute, 1);
  };
  if (tableCol > 1) side(richtext::caRightBorder, sheet::beLeft, false, tableRow, tableCol - 1);
  else side(richtext::caLeftBorder, sheet::beLeft, false);
  if (tableRow > 1) side(richtext::caBottomBorder, sheet::beTop, state.TopPending, tableRow - 1, tableCol);
  else side(richtext::caTopBorder, sheet::beTop, state.TopPending);
  side(richtext::caRightBorder, sheet::beRight, lastColumn);
  side(richtext::caBottomBorder, sheet::beBottom, state.BottomPending);
  const int fill = f.Fill.Pattern != 0 ? WinColor(f.Fill.Foreground, kWhite) : kWhite;
  if (fill != kWhite) FTx.SetRichTextCellAttribute(table, tableRow, tableCol, richtext::caBackColor, fill);
  if (inFirst) FTx.SetRichTextCellAttribute(table, tableRow, tableCol, richtext::caRightGap, state.SpanRest + kCellGap);
}

TReportRow TReportWriter::RecordRow(const TBook& book, int row, int table, int counter, bool& newTable) {
  const int s = book.Sheet();
  const TReportRow data{dossier::TZelvaneCommentaires::RowCode(&book, row), counter, table, book.SheetName(s), book.TableName(), 0};
  FRows.Add(data);
  const QString comment = FComments.GetCommentaire(data.RowCode, data.Sheet, data.Book);
  if (!comment.isEmpty()) {
    CommentBoxAfter(data, comment); // the box ends the table
    newTable = true;
  }
  return data;
}

void TReportWriter::CopyFont(const sheet::TCellFormat& f) {
  FTx.SetFontName(f.Font.Name);
  FTx.SetFontSize(std::max(1, f.Font.SizeTwips / 20 - 2));
  FTx.SetFontBold(f.Font.Bold ? 1 : 0);
  FTx.SetFontItalic(f.Font.Italic ? 1 : 0);
  FTx.SetFontUnderline(0);
  FTx.SetForeColor(WinColor(f.Font.Color, 0));
}

int TReportWriter::TextTwips(const sheet::TCellFormat& f, const QString& text) {
  constexpr int kPadding = 120; // cell padding and borders, twips
  const int size = std::max(1, f.Font.SizeTwips / 20 - 2);
  const auto key = std::make_pair(f.Font.Name + (f.Font.Bold ? QStringLiteral("|b") : QString()), size);
  auto it = FMetrics.find(key);
  if (it == FMetrics.end()) {
    QFont font(f.Font.Name);
    font.setPointSize(size);
    font.setBold(f.Font.Bold);
    QPaintDevice* device = FTx.Main()->documentLayout()->paintDevice();
    it = FMetrics.emplace(key, TMeasures{device ? QFontMetricsF(font, device) : QFontMetricsF(font), {}}).first;
  }
  // Texts come back often (amounts, dashes, words of labels): each is measured once per font.
  TMeasures& measures = it->second;
  auto w = measures.Widths.constFind(text);
  if (w == measures.Widths.constEnd()) w = measures.Widths.insert(text, measures.Metrics.horizontalAdvance(text));
  return richtext::PixelsToTwips(*w) + kPadding;
}

std::vector<int> TReportWriter::RowNeed(const TBook& book, int r, const std::vector<int>& firsts, int lastRow) {
  const int n = int(firsts.size());
  const int s = book.Sheet();
  const bool heading = IsHeadingRow(book, s, r, firsts);
  std::vector<int> out(size_t(n) + 1, 0);
  for (int j = 0; j < n; ++j) {
    if (book.ColHidden(firsts[j])) continue;
    QString text = heading ? book.Text(s, r, firsts[j]) : ShownText(book, s, r, firsts[j]);
    // A heading the sheet leaves empty is written in its place.
    if (heading && j > 0 && text.trimmed().isEmpty()) text = ColumnHeading(book, s, firsts[j], r + 1, lastRow);
    if (text.isEmpty()) continue;
    const sheet::TCellFormat f = book.CellFormat(s, r, firsts[j]);
    const auto width = [&](const QString& t) { return TextTwips(f, t); };
    const int twips = width(text);
    out[size_t(j)] = twips;
    if (j > 0) continue;
    // A word is never wider than its text: a text of one word is its longest word.
    if (!text.contains(QLatin1Char(' '))) out[size_t(n)] = twips;
    else
      for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out[size_t(n)] = std::max(out[size_t(n)], width(word));
  }
  return out;
}

std::vector<int> TReportWriter::SheetGrid(const TBook& book, int lastRow, int codeCol, int lastCol) {
  const int s = book.Sheet();
  std::vector<int> need(size_t(lastCol) + 1, 0); // by sheet column, of the cells that start there
  int label = 0, longestWord = 0;
  struct TSpan {
    int First, Last, Need;
  };
  std::vector<TSpan> spans; // value cells over several columns
  for (int r = 1; r <= lastRow; ++r) {
    if (book.RowHidden(r)) continue;
    const QString code = book.Text(s, r, codeCol);
    if (code == QLatin1String("-1") || code == QLatin1String("SautDePage")) continue;
    const std::vector<int> firsts = RowColumns(code, lastCol);
    if (firsts.size() < 2) continue; // a title over the whole width
    auto it = FRowNeeds.find(r);
    if (it == FRowNeeds.end()) it = FRowNeeds.emplace(r, RowNeed(book, r, firsts, lastRow)).first;
    const std::vector<int>& row = it->second;
    const int n = int(firsts.size());
    label = std::max(label, row[0]);
    longestWord = std::max(longestWord, row[size_t(n)]);
    for (int j = 1; j < n; ++j) {
      const int first = firsts[size_t(j)];
      if (book.ColHidden(first)) continue; // not written
      const int last = j + 1 < n ? firsts[size_t(j) + 1] - 1 : lastCol;
      // An amount over several columns stands in the first, as a text over one column.
      if (VisibleColumnCount(book, first, last) < 2 || IsAmountText(ShownText(book, s, r, first))) need[size_t(first)] = std::max(need[size_t(first)], row[size_t(j)]);
      else spans.push_back({first, last, row[size_t(j)]});
    }
  }
  // A text over several columns widens the first of them when they are too narrow for it.
  for (const TSpan& span : spans) {
    int has = 0;
    for (int c = span.First; c <= span.Last; ++c)
      if (!book.ColHidden(c)) has += need[size_t(c)];
    if (span.Need > has) need[size_t(span.First)] += span.Need - has;
  }
  int valuesNeed = 0, valuesSheet = 0, values = 0;
  for (int c = 2; c <= lastCol; ++c)
    if (!book.ColHidden(c)) {
      valuesNeed += need[size_t(c)];
      valuesSheet += book.ColWidthTwips(c);
      ++values;
    }
  std::vector<int> grid(size_t(lastCol) + 1, 0);
  if (values == 0) {
    grid[1] = FUsable;
    return grid;
  }
  // The label takes what it needs up to half the text width, never less than its longest word;
  // the rest goes to the values in the sheet's proportions.
  label = std::max({std::min(label, FUsable / 2), longestWord, 15});
  label = std::min(label, std::max(FUsable - valuesNeed, longestWord));
  grid[1] = label;
  const int spare = std::max(0, FUsable - label - valuesNeed);
  for (int c = 2; c <= lastCol; ++c)
    if (!book.ColHidden(c))
      grid[size_t(c)] = need[size_t(c)] + (valuesSheet > 0 ? int(qint64(spare) * book.ColWidthTwips(c) / valuesSheet) : spare / values);
  return grid;
}

std::vector<int> TReportWriter::RowColumns(const QString& code, int lastCol) {
  std::vector<int> firsts;
  for (int c : LayoutColumns(code, lastCol))
    if (c <= lastCol) firsts.push_back(c);
  if (firsts.empty()) firsts.push_back(1);
  return firsts;
}

void TReportWriter::AppendSheet(TBook& book) {
  const int s = book.Sheet();
  const QString sheetName = book.SheetName(s);
  const QString bookName = book.TableName();
  const TLayoutLock lock(FTx);
  FTx.RichTextSelectPart(0);
  FRowNeeds.clear();
  // The end range gives the last row and column and the layout-code column; without it, the used
  // area and the code column.
  const QString end = SameName(sheetName, QStringLiteral("Historique"))    ? QStringLiteral("HISTO_END")
                      : SameName(sheetName, QStringLiteral("Composantes")) ? QStringLiteral("COMPOS_END")
                                                                          : QStringLiteral("FACT_END");
  int endSheet = 0, endRow = 0, endCol = 0;
  int lastRow = book.LastRow(), codeCol = book.LastCol();
  if (Locate(book, end, endSheet, endRow, endCol) && endSheet == s) {
    lastRow = endRow - 1;
    codeCol = endCol;
  }
  book.SetSheet(s);
  const int lastCol = codeCol - 1;
  const int total = VisibleColumnsWidth(book, 1, lastCol);
  FUsable = FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR();
  if (total <= 0 || lastRow < 1) return; // every column hidden: no table
  FTx.SetFontSize(10);
  const std::vector<int> grid = SheetGrid(book, lastRow, codeCol, lastCol);

  TState state;
  state.Sheet = s;
  bool newTable = true;
  QString previous = QStringLiteral("-99");
  int counter = 0, table = 0;
  std::vector<int> firsts;
  // The heading: the first row of the frozen rows with its label and a value column filled (the years).
  THeading heading;
  heading.FirstRow = FRows.Count();
  // The heading rows (the frozen ones) that show nothing leave no blank band above the table.
  const auto blankHeading = [&](int r) {
    if (r >= book.FixedRows()) return false;
    for (int c = 1; c <= lastCol; ++c)
      if (!book.ColHidden(c) && !book.Text(s, r, c).trimmed().isEmpty()) return false;
    return true;
  };
  for (int r = 1; r <= lastRow; ++r) {
    CheckEscape();
    if (book.RowHidden(r)) continue;
    const QString code = book.Text(s, r, codeCol);
    if (code == QLatin1String("SautDePage")) {
      PageBreak();
      state.BottomPending = true;
      newTable = true;
      continue;
    }
    if (code == QLatin1String("-1")) {
      state.TopPending = true;
      continue;
    }
    if (blankHeading(r)) continue;
    if (r < lastRow && book.Text(s, r + 1, codeCol) == QLatin1String("-1")) state.BottomPending = true;
    if (code != previous) {
      previous = code;
      newTable = true;
    }
    if (newTable || counter % kRowsPerTable == 0) {
      if (table > 0) FinishTable(table, counter - 1, true);
      firsts = RowColumns(code, lastCol);
      // The table's cells: the layout's columns shown, each as wide as the sheet's columns it
      // covers, so that a column stands at one place in all the sheet's tables.
      std::vector<int> widths;
      for (size_t j = 0; j < firsts.size(); ++j) {
        if (book.ColHidden(firsts[j])) continue;
        const int last = j + 1 < firsts.size() ? firsts[j + 1] - 1 : lastCol;
        int width = 0;
        for (int c = firsts[j]; c <= last; ++c)
          if (!book.ColHidden(c)) width += grid[size_t(c)];
        widths.push_back(std::max(15, width));
      }
      if (widths.empty()) widths.push_back(std::max(15, FUsable));
      const int n = int(widths.size());
      // The rows this table will hold, made at once: up to the next layout code, page break or
      // comment box, 49 at most.
      int planned = 0;
      for (int i = r; i <= lastRow && planned < kRowsPerTable - 1; ++i) {
        if (book.RowHidden(i)) continue;
        const QString c = book.Text(s, i, codeCol);
        if (c == QLatin1String("-1") || (c != QLatin1String("SautDePage") && blankHeading(i))) continue;
        if (c != code) break;
        ++planned;
        if (!FComments.GetCommentaire(dossier::TZelvaneCommentaires::RowCode(&book, i), sheetName, bookName).isEmpty()) break;
      }
      table = NewTableAtEnd(n, std::max(planned, 1), true);
      for (int j = 0; j < n; ++j) FTx.SetRichTextCellAttribute(table, 1, j + 1, richtext::caWidth, widths[size_t(j)]);
      state.TopPending = true;
      counter = 1;
      newTable = false;
    }
    bool ok = false;
    const int layout = code.toInt(&ok);
    state.LayoutCode = ok ? layout : 0;
    int k = 0;
    int lastWritten = 0;
    for (int first : firsts)
      if (!book.ColHidden(first)) lastWritten = first;
    const bool isHeading = heading.Table == 0 && IsHeadingRow(book, s, r, firsts);
    state.Heading = isHeading;
    for (size_t j = 0; j < firsts.size(); ++j) {
      const int first = firsts[j];
      if (book.ColHidden(first)) continue;
      ++k;
      QString text = ShownText(book, s, r, first);
      if (isHeading && k > 1 && text.trimmed().isEmpty()) text = ColumnHeading(book, s, first, r + 1, lastRow);
      state.SpanRest = 0;
      const int last = j + 1 < firsts.size() ? firsts[j + 1] - 1 : lastCol;
      for (int c = first + 1; k > 1 && c <= last; ++c)
        if (!book.ColHidden(c)) state.SpanRest += grid[size_t(c)];
      WriteCell(book, r, first, table, counter, k, state, text, first == lastWritten);
    }
    state.Heading = false;
    state.SpanRest = 0;
    if (isHeading) {
      heading.Table = table;
      heading.Row = counter;
    }
    state.TopPending = state.BottomPending = false;
    const TReportRow data = RecordRow(book, r, table, counter, newTable);
    FComments.SetPosition(table, counter, data.Book, data.Sheet, FComments.GetCommentaire(data.RowCode, data.Sheet, data.Book), data.RowCode);
    ++counter;
  }
  if (table > 0) FinishTable(table, counter - 1, true);
  heading.EndRow = FRows.Count();
  if (heading.Table > 0) FHeadings.push_back(heading);
}


} // namespace zelvane::reports
