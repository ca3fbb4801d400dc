// The report's pages: each sheet's heading row again at the top of every page its tables continue
// on, and the page breaks that would leave a page blank taken out.
#include "main/output/reports/ReportWriter.h"
#include "main/output/reports/ReportWriterParts.h"

#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/TableFlow.h"

#include <QAbstractTextDocumentLayout>
#include <QTextTable>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace zelvane::reports {

namespace {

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
  // The rows' places come from their cells' lines at their columns' widths, as the pages will
  // put them; the copies go in while the layout waits, and the document is laid out once.
  QTextDocument* doc = FTx.Main();
  const double pageHeight = FTx.Renderer().BodyHeight();
  const richtext::TTableFlow flow(*doc, pageHeight);
  const double padding = richtext::TwipsToPixels(30); // a cell's padding, above and below its text
  const auto pageTop = [&](double y) { return flow.PageTop(y); };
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
        if (flow.PageOf(places[k + 1].Top) == flow.PageOf(p.Top)) height = places[k + 1].Top - p.Top;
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
  FTx.SetCursor(caret);
}

} // namespace zelvane::reports
