#include "main/output/reports/ReportWriter.h"

#include "main/output/print/ChangeColumns.h"
#include "main/output/print/CoverPage.h"
#include "main/output/print/LeftOut.h"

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

// A figure as a cell shows it: "1 250", "-3,5", "(12)", "38,0%", "+1,9 pt" (its unit after a
// no-break space).
bool IsAmountText(const QString& text) {
  static const QRegularExpression amount(QStringLiteral("^[-+(]?[0-9][0-9 \u00A0\u202F.,]*\\)?(\\s*%|\u00A0\\p{L}+\\.?)?$"));
  return amount.match(text.trimmed()).hasMatch();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The heading of a value column its sheet leaves empty: the history's variation columns, the
// forecast's shares of the turnover (a column of unsigned percentages).
QString ColumnHeading(const TBook& book, int sheet, int col, int fromRow, int toRow) {
  if (SameName(book.SheetName(sheet), QStringLiteral("Historique"))) {
    // Amounts change in per cent, ratios by their difference in their own unit: the heading says
    // both, each part on its line so that both columns read alike.
    const QString units = u'\n' + print::ChangeColumnUnits();
    QString years = print::ChangeColumnYears(col);
    return years.isEmpty() ? QString() : years.replace(QStringLiteral(" / "), QStringLiteral("\n/ ")) + units;
  }
  for (int r = fromRow; r <= toRow; ++r) {
    const QString text = book.Text(sheet, r, col).trimmed();
    if (text.isEmpty()) continue;
    return text.endsWith(QLatin1Char('%')) && text[0].isDigit() ? shared::LanguageText(9906, "% CA") : QString();
  }
  return {};
}

// A change column's figure: a ratio's in its own unit, an amount's and any other text as the sheet
// gives it.
QString HistoryChange(const TBook& book, int sheet, int row, int col, const QString& text) {
  if (text.trimmed().isEmpty()) return text;
  const std::optional<print::TRatioChange> change = print::RatioChangeOf(book, sheet, row, col);
  return change ? print::RatioChangeText(*change) : text;
}

// A sheet's heading row: a frozen row with its label and a value column filled (the years); the
// history's rank row ("N-2", "N-1", "N") above the dates has no label.
bool IsHeadingRow(const TBook& book, int sheet, int row, const std::vector<int>& firsts) {
  if (row >= book.FixedRows() || book.Text(sheet, row, firsts.front()).trimmed().isEmpty()) return false;
  for (int first : firsts)
    if (first != firsts.front() && !book.ColHidden(first) && !book.Text(sheet, row, first).trimmed().isEmpty()) return true;
  return false;
}

// The book's current sheet and selection put back on every way out.
class TBookPlace {
public:
  explicit TBookPlace(TBook& book) : FBook(book), FSheet(book.Sheet()), FSelection(book.Selection()) {}
  ~TBookPlace() {
    try {
      FBook.SetSheet(FSheet);
      if (!FSelection.isEmpty()) FBook.SetSelection(FSelection);
    } catch (...) {
    }
  }
  TBookPlace(const TBookPlace&) = delete;
  TBookPlace& operator=(const TBookPlace&) = delete;

private:
  TBook& FBook;
  int FSheet;
  QString FSelection;
};

// The first cell of a reference or a defined name: false when the book does not hold it.
bool Locate(TBook& book, const QString& reference, int& sheet, int& row, int& col) {
  try {
    book.SetSelection(reference);
  } catch (...) {
    return false;
  }
  sheet = book.Sheet();
  row = book.SelStartRow();
  col = book.SelStartCol();
  return true;
}

QString RtfOrText(const QByteArray& rtf) { return QString::fromUtf8(rtf); }

// The document is laid out once, at the end of a piece of writing.
class TLayoutLock {
public:
  explicit TLayoutLock(TRichTextDocument& tx) : FTx(tx), FWas(tx.LockWindowUpdate()) {
    if (!FWas) FTx.SetLockWindowUpdate(true);
  }
  ~TLayoutLock() {
    if (!FWas) FTx.SetLockWindowUpdate(false);
  }
  TLayoutLock(const TLayoutLock&) = delete;
  TLayoutLock& operator=(const TLayoutLock&) = delete;

private:
  TRichTextDocument& FTx;
  bool FWas;
};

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

// The empty paragraphs around `position` (outside tables, without a page break) cut down to one:
// between two tables it takes no room.
void KeepOneEmptyParagraph(QTextDocument& doc, int position) {
  const auto empty = [&](const QTextBlock& b) {
    return b.isValid() && b.length() == 1 && !QTextCursor(b).currentTable() &&
           !(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
  };
  QTextBlock first = doc.findBlock(std::clamp(position, 0, doc.characterCount() - 1));
  if (!empty(first)) first = first.next();
  while (empty(first.previous())) first = first.previous();
  int run = 0;
  for (QTextBlock b = first; empty(b); b = b.next()) ++run;
  if (run < 2) return;
  QTextCursor c(&doc);
  c.setPosition(first.position());
  c.setPosition(first.position() + run - 1, QTextCursor::KeepAnchor);
  c.removeSelectedText();
}

bool BreaksBefore(const QTextBlock& b) { return b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore; }

} // namespace

struct TReportWriter::TState {
  int Sheet = 1;
  int LayoutCode = 4; // the alignment of centred-across cells
  bool TopPending = true;
  bool BottomPending = false;
  bool ValuesRight = false; // every cell right of the labels aligned as the amounts
  bool Heading = false;     // the heading row: its texts over the amounts' right edge
  int SpanRest = 0;         // twips of the columns a cell covers after its first
};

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

bool TReportWriter::GenerateAll(const TReportSources& sources, const TReportChoices& choices, const richtext::TMiseEnPage& page) {
  const QSignalBlocker blocker(&FTx);
  const bool undo = FTx.UndoEnabled();
  FTx.SetUndoEnabled(false);
  FTx.SetLockWindowUpdate(true);
  FHighlighted = -1;
  FTx.RichTextSelectPart(0);
  FTx.RichTextClear();
  page.AppliqueMarges(FTx);
  // "{exercice}": the closing date of the dossier's last year, as the printed pages give it;
  // "{date}": the day's long date, both in the interface's language.
  richtext::TMiseEnPage parts = page;
  const QString closing = print::LastClosingOfDossier();
  const QString year = closing.isEmpty() ? QString() : shared::LanguageText(7509, "Exercice clos le ") + closing;
  const QLocale locale = shared::LanguageIndex() == 3 ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::French, QLocale::France);
  QString today = locale.toString(sources.Today, QLocale::LongFormat);
  if (!today.isEmpty()) today[0] = today[0].toUpper();
  for (QString* part : {&parts.EnteteGauche, &parts.EnteteCentre, &parts.EnteteDroite, &parts.PiedGauche, &parts.PiedCentre, &parts.PiedDroite})
    part->replace(QStringLiteral("{exercice}"), year).replace(QStringLiteral("{date}"), today);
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
  DropBreaksAfterFullPages();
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

std::vector<int> TReportWriter::RowNeed(const TBook& book, int r, const std::vector<int>& firsts, int lastRow) {
  const int n = int(firsts.size());
  const int s = book.Sheet();
  const bool heading = IsHeadingRow(book, s, r, firsts);
  QPaintDevice* device = FTx.Main()->documentLayout()->paintDevice();
  constexpr int kPadding = 120; // cell padding and borders, twips
  std::vector<int> out(size_t(n) + 1, 0);
  for (int j = 0; j < n; ++j) {
    if (book.ColHidden(firsts[j])) continue;
    QString text = heading ? book.Text(s, r, firsts[j]) : HistoryChange(book, s, r, firsts[j], book.Text(s, r, firsts[j]));
    // A heading the sheet leaves empty is written in its place, on a line for each part ("Var. N-1",
    // "/ N-2"): the column holds the widest, so that no other word processor cuts "N-1".
    QStringList lines{text};
    if (heading && j > 0 && text.trimmed().isEmpty()) {
      text = ColumnHeading(book, s, firsts[j], r + 1, lastRow);
      const QStringList paragraphs = text.split(u'\n');
      lines = paragraphs.front().split(QStringLiteral(" / "));
      for (qsizetype i = 1; i < lines.size(); ++i) lines[i].prepend(QStringLiteral("/ "));
      lines += paragraphs.mid(1);
    }
    if (text.isEmpty()) continue;
    const sheet::TCellFormat f = book.CellFormat(s, r, firsts[j]);
    const int size = std::max(1, f.Font.SizeTwips / 20 - 2);
    const auto key = std::make_pair(f.Font.Name + (f.Font.Bold ? QStringLiteral("|b") : QString()), size);
    auto it = FMetrics.find(key);
    if (it == FMetrics.end()) {
      QFont font(f.Font.Name);
      font.setPointSize(size);
      font.setBold(f.Font.Bold);
      it = FMetrics.emplace(key, TMeasures{device ? QFontMetricsF(font, device) : QFontMetricsF(font), {}}).first;
    }
    // Texts come back often (amounts, dashes, words of labels): each is measured once per font.
    TMeasures& measures = it->second;
    const auto width = [&](const QString& t) {
      auto w = measures.Widths.constFind(t);
      if (w == measures.Widths.constEnd()) w = measures.Widths.insert(t, measures.Metrics.horizontalAdvance(t));
      return richtext::PixelsToTwips(*w) + kPadding;
    };
    int twips = 0;
    for (const QString& line : lines) twips = std::max(twips, width(line));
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
      if (VisibleColumnCount(book, first, last) < 2 || IsAmountText(book.Text(s, r, first))) need[size_t(first)] = std::max(need[size_t(first)], row[size_t(j)]);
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

void TReportWriter::CommentBoxAfter(const TReportRow& data, const QString& rtf) {
  const int box = NewTableAtEnd(1);
  FTx.SetRichTextCellAttribute(box, 1, 1, richtext::caAllBorders, 60);
  SetBoxText(box, rtf.toUtf8());
  FRows.Add({data.RowCode, 1, box, data.Sheet, data.Book, 1});
}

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
  // What the print leaves out (years without figures, zero rows, unused products, the model's own
  // notes), left out of the report too.
  print::THiddenCells leftOut(book);
  const int kind = SameName(sheetName, QStringLiteral("Historique"))    ? shared::ckHistory
                   : SameName(sheetName, QStringLiteral("Composantes")) ? shared::ckComponents
                                                                       : shared::ckGeneralFactors;
  leftOut.LeaveOut(print::TTable{kind, {sheet::TArea{1, 1, std::max(1, lastRow), std::max(1, lastCol)}}, 1});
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
      QString text = book.Text(s, r, first);
      if (isHeading && k > 1 && text.trimmed().isEmpty()) text = ColumnHeading(book, s, first, r + 1, lastRow);
      else if (!isHeading) text = HistoryChange(book, s, r, first, text);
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

void TReportWriter::RepeatHeadings() {
  FCopies.clear();
  // The margin covers a row's own top edge and the bottom edge a cut adds, both inside the row
  // with separate borders, and the layout's rounding.
  for (size_t h = 0; h < FHeadings.size(); ++h) PlaceHeadings(h, 4);
}

std::vector<int> TReportWriter::SheetRows(const THeading& heading) const {
  std::vector<int> rows;
  if (heading.FirstRow >= FRows.Count()) return rows;
  const TReportRow& first = FRows.List()[size_t(heading.FirstRow)];
  std::vector<std::pair<std::pair<int, int>, int>> order; // (table start, row), index
  for (int i = heading.FirstRow; i < FRows.Count(); ++i) {
    const TReportRow& row = FRows.List()[size_t(i)];
    if (i >= heading.EndRow && (row.Comment == 0 || row.Sheet != first.Sheet || row.Book != first.Book)) continue;
    if (const QTextTable* t = FTx.Table(row.Table)) order.push_back({{t->firstPosition(), row.Row}, i});
  }
  std::sort(order.begin(), order.end());
  for (const auto& o : order) rows.push_back(o.second);
  return rows;
}

void TReportWriter::PlaceHeadings(size_t index, double safety) {
  const THeading& heading = FHeadings[index];
  // The sheet's rows in the document's order, comment boxes added since included.
  const std::vector<int> rows = SheetRows(heading);
  // The rows' places come from their cells' lines at their columns' widths, as the page layout
  // will put them; the copies go in while the layout waits, and the document is laid out once.
  QTextDocument* doc = FTx.Main();
  const richtext::TTableFlow flow(*doc);
  const double pageHeight = doc->pageSize().height();
  const double padding = richtext::TwipsToPixels(30); // a cell's padding, above and below its text
  const auto pageTop = [&](double y) { return (FTx.Renderer().PageAt(y) - 1) * pageHeight; };
  struct TPlace {
    double Top = 0, Bottom = -1; // of the row's texts; Bottom < Top for no row
  };
  // The tables of each sheet placed from the top of the sheet's first page.
  std::map<int, std::vector<richtext::TTableFlow::TRowPlace>> placed;
  const auto placeOf = [&](const TReportRow& row) {
    TPlace p;
    const auto it = placed.find(row.Table);
    if (it == placed.end() || row.Row < 1 || row.Row > int(it->second.size())) return p;
    return TPlace{it->second[size_t(row.Row - 1)].Top, it->second[size_t(row.Row - 1)].Bottom};
  };
  // The paragraph between two tables, and whether a page break stands between them.
  const auto gapAfter = [&](int table) {
    const QTextTable* t = FTx.Table(table);
    return t ? flow.LineHeight(doc->findBlock(t->lastPosition() + 1)) : 0.0;
  };
  const auto breakBetween = [&](int from, int to) {
    const QTextTable* a = FTx.Table(from);
    const QTextTable* b = FTx.Table(to);
    if (from == to || !a || !b) return false;
    for (QTextBlock k = doc->findBlock(a->lastPosition() + 1); k.isValid() && k.position() < b->firstPosition() - 1; k = k.next())
      if (k.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) return true;
    return false;
  };
  {
    double y = 0;
    int previous = 0;
    for (int i : rows) {
      const int id = FRows.List()[size_t(i)].Table;
      QTextTable* t = FTx.Table(id);
      if (!t || placed.count(id)) continue;
      if (const QTextTable* p = previous > 0 ? FTx.Table(previous) : nullptr) {
        // The paragraphs between two tables: an empty one next to a table takes no room.
        for (QTextBlock k = doc->findBlock(p->lastPosition() + 1); k.isValid() && k.position() < t->firstPosition(); k = k.next()) {
          if (k.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) y = flow.NextPage(y);
          const bool hidden = k.length() == 1 && (k.position() == p->lastPosition() + 1 || k.position() == t->firstPosition() - 1);
          if (!hidden) y += flow.LineHeight(k);
        }
      }
      placed[id] = flow.Place(*t, y);
      previous = id;
    }
  }
  struct TCut {
    int Index = 0;      // in FRows
    bool Break = false; // the page already starts with a page break
  };
  std::vector<TCut> cuts;
  {
    const TPlace head = placeOf({QString(), heading.Row, heading.Table});
    const double headingHeight = head.Bottom - head.Top + 2 * padding + gapAfter(heading.Table);
    std::vector<int> items;
    std::vector<TPlace> places;
    for (int i : rows) {
      const TPlace p = placeOf(FRows.List()[size_t(i)]);
      if (p.Bottom < p.Top) continue;
      items.push_back(i);
      places.push_back(p);
    }
    double used = 0; // of the current page, in pixels
    for (size_t k = 0; k < items.size(); ++k) {
      const TReportRow& row = FRows.List()[size_t(items[k])];
      const TPlace& p = places[k];
      const double own = p.Bottom - p.Top + 2 * padding;
      // Its height up to the next row where that row follows on the same page, else its own.
      double height = own;
      if (k + 1 < items.size()) {
        const TReportRow& next = FRows.List()[size_t(items[k + 1])];
        if (FTx.Renderer().PageAt(places[k + 1].Top) == FTx.Renderer().PageAt(p.Top)) height = places[k + 1].Top - p.Top;
        else if (next.Table != row.Table) height += gapAfter(row.Table);
      }
      const double offset = p.Top - padding - pageTop(p.Top); // in its page as laid out
      const bool forced = k > 0 && breakBetween(FRows.List()[size_t(items[k - 1])].Table, row.Table);
      const bool isHeading = row.Table == heading.Table && row.Row == heading.Row;
      if (k == 0 || (!forced && used + own <= pageHeight - safety)) {
        used = k == 0 ? offset + height : used + height;
        continue;
      }
      // The row opens a page: under a copy of the heading, except the heading itself and a box.
      const bool cut = !isHeading && row.Comment == 0;
      if (cut) cuts.push_back({items[k], forced});
      used = (forced ? offset : 0) + (cut ? headingHeight : 0) + height;
    }
  }
  // The copies, from the last: each cut leaves the rows above it where they are. One edit for
  // them all: the document rescans its frames once, at its end, not after each table added.
  FTx.SuspendLayout();
  QTextCursor edit(doc);
  edit.beginEditBlock();
  for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
    const TReportRow row = FRows.List()[size_t(it->Index)];
    int before = row.Table;
    TCopy made{index, 0, 0, 0, false};
    if (row.Row > 1) {
      before = FTx.RichTextSplitTable(row.Table, row.Row - 1);
      if (before <= 0) continue;
      FRows.Rekey(row.Table, row.Row - 1, before);
      made.Upper = row.Table;
      made.UpperRow = row.Row - 1;
      made.Border = FTx.RichTextCellAttribute(row.Table, row.Row - 1, 1, richtext::caBottomBorder) == 0;
      FTx.SetRichTextCellAttribute(row.Table, row.Row - 1, 0, richtext::caBottomBorder, 1);
    }
    made.Table = FTx.RichTextCopyRowBefore(heading.Table, heading.Row, before);
    QTextTable* copy = FTx.Table(made.Table);
    if (!copy) continue;
    if (!it->Break) {
      QTextTableFormat f = copy->format();
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      copy->setFormat(f);
    }
    FCopies.push_back(made);
  }
  edit.endEditBlock();
}

void TReportWriter::TidyPageBreaks() {
  QTextDocument& doc = *FTx.Main();
  // The empty paragraphs after each table, and what follows them: a table, a text or the end.
  struct TRun {
    std::vector<QTextBlock> Blocks;
    bool NextBreaks = false, AtEnd = true;
  };
  std::vector<TRun> runs;
  bool afterTable = false;
  // The report's tables in the document's order, found by their ids: a document in the middle of
  // one edit does not know its new tables as frames yet.
  std::vector<QTextTable*> tables;
  {
    std::set<int> ids;
    for (const TReportRow& row : FRows.List()) ids.insert(row.Table);
    for (const TCopy& copy : FCopies) ids.insert(copy.Table);
    for (int id : ids)
      if (QTextTable* t = FTx.Table(id)) tables.push_back(t);
    std::sort(tables.begin(), tables.end(), [](const QTextTable* a, const QTextTable* b) { return a->firstPosition() < b->firstPosition(); });
  }
  size_t next = 0; // the first table not passed yet
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    while (next < tables.size() && tables[next]->lastPosition() < b.position()) ++next;
    if (next < tables.size() && b.position() >= tables[next]->firstPosition()) {
      // A table's first paragraph stands for the table; its other ones are passed.
      QTextTable* table = tables[next];
      if (b.position() != table->firstPosition()) continue;
      if (!runs.empty() && runs.back().AtEnd) {
        runs.back().AtEnd = false;
        runs.back().NextBreaks = table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
      }
      afterTable = true;
      runs.emplace_back();
      continue;
    }
    if (afterTable && b.length() == 1) {
      runs.back().Blocks.push_back(b);
      continue;
    }
    if (afterTable) {
      runs.back().AtEnd = false;
      runs.back().NextBreaks = BreaksBefore(b);
    }
    afterTable = false;
  }
  // Where a page break stands among them, one paragraph stays, holding the break unless what
  // follows breaks the page itself or nothing follows: a break taken twice, or a paragraph left
  // under a table that filled its page, would leave a page blank. From the last: positions above
  // stay valid.
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    if (run->Blocks.empty()) continue;
    const bool breaks = std::any_of(run->Blocks.begin(), run->Blocks.end(), BreaksBefore);
    if (!breaks && !run->NextBreaks) continue;
    const int at = run->Blocks.front().position();
    if (run->Blocks.size() > 1) {
      edit.setPosition(at);
      edit.setPosition(run->Blocks.back().position(), QTextCursor::KeepAnchor);
      edit.removeSelectedText();
    }
    edit.setPosition(at);
    QTextBlockFormat f = edit.blockFormat();
    f.setPageBreakPolicy(breaks && !run->NextBreaks && !run->AtEnd ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    edit.setBlockFormat(f);
  }
  edit.endEditBlock();
}

void TReportWriter::DropBreaksAfterFullPages() {
  QTextDocument& doc = *FTx.Main();
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  if (!layout || doc.pageSize().height() <= 0) return;
  layout->documentSize(); // the whole document laid out
  const auto pageAt = [&](double y) { return FTx.Renderer().PageAt(y); };
  // A table that ends at the foot of its page leaves the layout on the next page: a break right
  // after it would make that page blank. The breaks to drop: a table's own, or an empty
  // paragraph's between two tables (judged by what follows it, the paragraph being drawn at the
  // foot of the table above).
  std::vector<QTextFrame*> frames;
  std::vector<QTextBlock> blocks;
  const QTextTable* previous = nullptr;
  QTextBlock pending; // an empty paragraph with a break after `previous`
  const auto blank = [&](double top) { return previous && pageAt(top) > pageAt(layout->frameBoundingRect(const_cast<QTextTable*>(previous)).bottom()) + 1; };
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      const double top = layout->frameBoundingRect(frame).top();
      if (pending.isValid() && blank(top)) blocks.push_back(pending);
      else if (!pending.isValid() && (frame->frameFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && blank(top)) frames.push_back(frame);
      pending = QTextBlock();
      previous = qobject_cast<QTextTable*>(frame);
      continue;
    }
    const QTextBlock b = it.currentBlock();
    if (previous && b.length() == 1) {
      if (BreaksBefore(b)) pending = b;
      continue;
    }
    if ((pending.isValid() || BreaksBefore(b)) && blank(layout->blockBoundingRect(b).top())) blocks.push_back(pending.isValid() ? pending : b);
    pending = QTextBlock();
    previous = nullptr;
  }
  if (frames.empty() && blocks.empty()) return;
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  for (QTextFrame* frame : frames) {
    QTextFrameFormat f = frame->frameFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    frame->setFrameFormat(f);
  }
  for (const QTextBlock& b : blocks) {
    edit.setPosition(b.position());
    QTextBlockFormat f = edit.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    edit.setBlockFormat(f);
  }
  edit.endEditBlock();
}

void TReportWriter::ReplaceHeadings(const TReportRow& row) {
  size_t index = FHeadings.size();
  for (size_t h = 0; h < FHeadings.size(); ++h) {
    const THeading& heading = FHeadings[h];
    if (heading.FirstRow >= FRows.Count()) continue;
    const TReportRow& first = FRows.List()[size_t(heading.FirstRow)];
    if (first.Sheet == row.Sheet && first.Book == row.Book) index = h;
  }
  if (index == FHeadings.size()) return;
  const QTextCursor caret = FTx.Cursor(); // follows the edits below
  {
    const TLayoutLock lock(FTx);
    // The copies taken out, each with the paragraph it came with and the border its cut added.
    for (auto it = FCopies.rbegin(); it != FCopies.rend(); ++it) {
      if (it->Heading != index) continue;
      if (QTextTable* copy = FTx.Table(it->Table)) {
        const int at = copy->firstPosition() - 1;
        copy->removeRows(0, copy->rows());
        KeepOneEmptyParagraph(*FTx.Main(), at - 1);
      }
      if (it->Border && FTx.Table(it->Upper)) FTx.SetRichTextCellAttribute(it->Upper, it->UpperRow, 0, richtext::caBottomBorder, 0);
    }
    FCopies.erase(std::remove_if(FCopies.begin(), FCopies.end(), [&](const TCopy& c) { return c.Heading == index; }), FCopies.end());
    // A paragraph left visible between two tables (a box's) would be pushed alone onto a page.
    for (int i : SheetRows(FHeadings[index]))
      if (const QTextTable* t = FTx.Table(FRows.List()[size_t(i)].Table)) KeepOneEmptyParagraph(*FTx.Main(), t->firstPosition() - 2);
    // Rows moved by a box end pages anywhere: the borders a cut draws get a wider margin.
    PlaceHeadings(index, 8);
    TidyPageBreaks();
  }
  DropBreaksAfterFullPages();
  FTx.SetCursor(caret);
}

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
    // Left out as in the print; a sheet with no value left beside its labels (column B) is not
    // written: its labels alone tell the client nothing.
    print::THiddenCells leftOut(book);
    leftOut.LeaveOut(print::TTable{shared::ckValuation, {sheet::TArea{1, 2, std::max(1, lastRow), std::max(2, lastCol)}}, 2});
    const bool shown = print::ShowsValuationValue(book, sheet::TArea{2, 2, std::max(2, lastRow), std::max(2, lastCol)}, 2);
    if (!shown) continue;
    if (SheetCaption) SheetCaption(QString::number(s) + QStringLiteral("  ") + sheetName);
    // The chapter starts a page; its short tables share pages.
    if (FWritten && !started) PageBreak();
    AppendValuationSheet(book, lastRow, lastCol, countCol, startCol, controlCol);
    FWritten = started = true;
  }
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
  const bool methods = sheetName == QStringLiteral("ChoixMéthodes");
  const bool rates = sheetName == QStringLiteral("ChoixTauxParam");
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
  // The row whose list picks the calculation's option is the user's control, not printed.
  const int listRow = shared::FindCodeRow(&book, QStringLiteral("9000-1000"));
  for (int r = 2; r <= lastRow; ++r) {
    CheckEscape();
    if (book.RowHidden(r) || r == listRow) continue;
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
        if (!book.ColHidden(c))
          FTx.SetRichTextCellAttribute(table, 1, ++j, richtext::caWidth, std::max(15, int(qint64(book.ColWidthTwips(c)) * FUsable / total)));
      counter = 1;
      newTable = false;
    }
    int k = 0;
    const QString control = controlCol > 0 ? book.Text(s, r, controlCol) : QString();
    for (int c = 2; c <= n; ++c) {
      if (book.ColHidden(c)) continue;
      ++k;
      QString text = book.Text(s, r, c);
      if (!control.isEmpty()) {
        bool digits = !control.isEmpty();
        for (QChar ch : control) digits = digits && ch.isDigit();
        if (methods && c == 4) {
          const QString v = text.trimmed().toUpper();
          if (v == QLatin1String("TRUE") || v == QLatin1String("VRAI")) text = QStringLiteral("☑");
          else if (v == QLatin1String("FALSE") || v == QLatin1String("FAUX")) text = QStringLiteral("☐");
        } else if (methods && c == 2 && digits) {
          text = book.Text(s, r + control.toInt(), 2);
        } else if (rates && c == 4 && digits) {
          text = book.Text(s, 48, controlCol).split(QLatin1Char(';')).value(control.toInt());
        }
      }
      WriteCell(book, r, c, table, counter, k, state, text, false);
    }
    state.TopPending = false;
    RecordRow(book, r, table, counter, newTable);
    ++counter;
  }
  if (table > 0) FinishTable(table, counter - 1, false);
}

bool TReportWriter::InsertCommentBox() {
  const QSignalBlocker blocker(&FTx);
  if (FTx.SelectedPart() != richtext::ptMainText) return false;
  const richtext::TCellPosition at = FTx.RichTextCellAtInput();
  if (at.Table == 0) return false;
  const TReportRow* found = FRows.Find(at.Table, at.Row);
  if (!found || found->Comment == 1) return false;
  const TReportRow data = *found;
  QTextTable* t = FTx.Table(at.Table);
  const int rows = t->rows();
  int below = 0;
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
  after.movePosition(QTextCursor::PreviousBlock);
  FTx.SetCursor(after);
  const int box = FTx.RichTextInsertTable(1, 1);
  FTx.SetRichTextCellAttribute(box, 1, 1, richtext::caAllBorders, 60);
  FTx.SetAlignment(richtext::alLeft);
  FRows.Add({data.RowCode, 1, box, data.Sheet, data.Book, 1});
  ReplaceHeadings(data); // the rows below moved down
  FTx.SetCursor(FTx.Table(box)->cellAt(0, 0).firstCursorPosition());
  return true;
}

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
