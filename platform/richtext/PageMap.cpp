#include "platform/richtext/PageMap.h"

#include "platform/richtext/SuspendedLayout.h"
#include "platform/richtext/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvane::richtext {

namespace {

constexpr double Hair = 0.05; // the layout counts in 1/64 pixel
constexpr double NoRow = std::numeric_limits<double>::quiet_NaN();

struct TUnit {
  double Top = 0, Bottom = 0;
  const QTextTable* Table = nullptr; // of a table row
  int Row = 0;
  int Position = 0;
  bool Break = false;
};

// The frame right under the root frame holding a position, or the root frame.
QTextFrame* TopFrame(const QTextDocument& doc, int position) {
  QTextFrame* root = doc.rootFrame();
  QTextFrame* f = doc.frameAt(position);
  while (f && f != root && f->parentFrame() != root) f = f->parentFrame();
  return f ? f : root;
}

// The space above a cell's text: its padding and its top edge (half a collapsed one, the wider of
// the two cells' sharing it), as the layout rounds them.
double TopPad(const QTextTable& table, const QTextTableFormat& tf, const QTextTableCell& cell, const QTextCharFormat& f) {
  double edge = CellEdge(f, 1);
  if (tf.borderCollapse()) {
    if (cell.row() > 0) edge = std::max(edge, CellEdge(table.cellAt(cell.row() - 1, cell.column()).format(), 3));
    edge /= 2;
  }
  return std::round((CellPadding(f.toTableCellFormat(), tf.cellPadding(), 1) + edge) * 64) / 64;
}

// The top of a table's row in the flow: a cell's first paragraph less its place inside the cell;
// NaN for a row whose cells all start above it. A cell aligned at the top gives it; cells aligned
// lower sit further down.
double RowTop(const QTextDocument& doc, const QAbstractTextDocumentLayout& layout, const QTextTable& table,
              const QTextTableFormat& tf, int row) {
  double top = NoRow;
  for (int c = 0; c < table.columns(); ++c) {
    const QTextTableCell cell = table.cellAt(row, c);
    if (cell.row() != row || cell.column() != c) continue;
    const QTextBlock b = doc.findBlock(cell.firstPosition());
    if (!b.layout()) continue;
    const QTextCharFormat f = cell.format();
    const double y = layout.blockBoundingRect(b).top() - b.layout()->position().y() - TopPad(table, tf, cell, f);
    if (std::isnan(top) || y < top) top = y;
    const QTextCharFormat::VerticalAlignment align = f.verticalAlignment();
    if (align != QTextCharFormat::AlignMiddle && align != QTextCharFormat::AlignBottom) break;
  }
  return top;
}

// The units of the flow from a unit's position on.
class TUnits {
public:
  TUnits(const QTextDocument& doc, int from)
      : FDoc(doc), FLayout(*doc.documentLayout()), FFrom(from), FBlock(doc.findBlock(std::max(0, from))) {}

  bool Next(TUnit& u) {
    if (!Step(u)) return false;
    u.Break = u.Break || FBreak;
    FBreak = false;
    return true;
  }

private:
  bool BesideTable(const QTextBlock& b) const {
    const auto table = [&](int position) {
      return position >= 0 && position < FDoc.characterCount() && qobject_cast<QTextTable*>(TopFrame(FDoc, position));
    };
    return b.length() == 1 && (table(b.position() - 1) || table(b.position() + 1));
  }

  bool Step(TUnit& u) {
    for (;;) {
      if (FTable) {
        if (NextRow(u)) return true;
        FBlock = FDoc.findBlock(FTable->lastPosition() + 1);
        FTable = nullptr;
        continue;
      }
      if (FInBlock) {
        if (NextLine(u)) return true;
        FBlock = FBlock.next();
        FInBlock = false;
        continue;
      }
      if (!FBlock.isValid()) return false;
      QTextFrame* frame = TopFrame(FDoc, FBlock.position());
      if (frame == FDoc.rootFrame() && BesideTable(FBlock)) {
        // The layout gives an empty paragraph next to a table no room of its own: no unit, its
        // break goes to the unit after it.
        FBreak = FBreak || (FBlock.position() >= FFrom && (FBlock.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
        FBlock = FBlock.next();
        continue;
      }
      if (frame == FDoc.rootFrame()) {
        FInBlock = true;
        FLine = 0;
        FBlockTop = FLayout.blockBoundingRect(FBlock).top();
        continue;
      }
      if (auto* table = qobject_cast<QTextTable*>(frame)) {
        FTable = table;
        FFrame = FLayout.frameBoundingRect(table);
        const QTextTableCell cell = table->cellAt(std::max(FFrom, table->firstPosition()));
        FRow = cell.isValid() ? cell.row() : 0;
        FFormat = table->format();
        FNextTop = RowTop(FDoc, FLayout, *table, FFormat, FRow);
        // The first row with the table's top edge, which separate borders draw above the frame.
        if (FRow == 0) FNextTop = std::isnan(FNextTop) ? FFrame.top() : std::min(FNextTop, FFrame.top());
        continue;
      }
      // Another frame: one unit.
      const QRectF r = FLayout.frameBoundingRect(frame);
      FBlock = FDoc.findBlock(frame->lastPosition() + 1);
      if (frame->firstPosition() < FFrom) continue;
      u = {r.top(), r.bottom(), nullptr, 0, frame->firstPosition(), bool(frame->frameFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)};
      return true;
    }
  }

  bool NextLine(TUnit& u) {
    QTextLayout* l = FBlock.layout();
    const int lines = l ? l->lineCount() : 0;
    const bool breaks = FBlock.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    if (lines == 0) {
      if (FLine++ > 0 || FBlock.position() < FFrom) return false;
      const QRectF r = FLayout.blockBoundingRect(FBlock);
      u = {r.top(), r.bottom(), nullptr, 0, FBlock.position(), breaks};
      return true;
    }
    while (FLine < lines) {
      const QTextLine line = l->lineAt(FLine++);
      const int position = FBlock.position() + line.textStart();
      if (position < FFrom) continue;
      const double top = FBlockTop + line.y();
      u = {top, top + line.height(), nullptr, 0, position, breaks && line.lineNumber() == 0};
      return true;
    }
    return false;
  }

  bool NextRow(TUnit& u) {
    const int rows = FTable->rows();
    while (FRow < rows) {
      const int r = FRow++;
      const double top = FNextTop;
      // The next row that starts cells of its own; a row whose cells all come from above is part
      // of the row before it.
      FNextTop = NoRow;
      while (FRow < rows && std::isnan(FNextTop = RowTop(FDoc, FLayout, *FTable, FFormat, FRow))) ++FRow;
      if (std::isnan(top)) continue;
      const double bottom = FRow < rows ? FNextTop : FFrame.bottom();
      const QTextTableCell first = FTable->cellAt(r, 0);
      const int position = r == 0 ? FTable->firstPosition() : first.firstPosition();
      const bool breaks = r == 0 && (FFormat.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
      u = {top, bottom, FTable, r, position, breaks};
      return true;
    }
    return false;
  }

  const QTextDocument& FDoc;
  const QAbstractTextDocumentLayout& FLayout;
  int FFrom;
  QTextBlock FBlock;
  bool FBreak = false; // of a paragraph without a unit, for the next unit
  bool FInBlock = false;
  int FLine = 0;
  double FBlockTop = 0;
  QTextTable* FTable = nullptr;
  QTextTableFormat FFormat;
  QRectF FFrame;
  int FRow = 0;
  double FNextTop = 0;
};

// The pages from `page` on (its top, lead and first unit set), appended to `out`. At each page
// after it that starts a unit, `rest` may append the remaining pages itself and end the walk.
template <typename Rest>
void Lay(const QTextDocument& doc, double height, TPageSlice page, std::vector<TPageSlice>& out, Rest&& rest) {
  TUnits units(doc, page.Position);
  bool empty = true; // no unit yet on the page
  TUnit u;
  while (units.Next(u)) {
    // A break before a page's first unit adds no page: the blank page it would make is a fault, not the break asked for.
    if (!empty && (u.Break || u.Bottom > page.Origin() + height + Hair)) {
      // The row's top border, read only where a page starts.
      const double lead = u.Table ? CutBorder(*u.Table, u.Row) : 0;
      page.Tail = lead;
      out.push_back(page);
      page = {u.Top, lead, 0, u.Position, false};
      if (rest(page)) return;
    }
    empty = false;
    while (u.Bottom > page.Origin() + height + Hair) {
      out.push_back(page);
      page = {page.Origin() + height, 0, 0, u.Position, true};
    }
  }
  out.push_back(page);
}

// The end of the top-level paragraph or frame holding a position.
int ItemEnd(const QTextDocument& doc, int position) {
  QTextFrame* f = TopFrame(doc, position);
  if (f != doc.rootFrame()) return f->lastPosition() + 1;
  const QTextBlock b = doc.findBlock(position);
  return b.isValid() ? b.position() + b.length() : position;
}

// The start of the top-level paragraph or frame holding a position.
int ItemStart(const QTextDocument& doc, int position) {
  QTextFrame* f = TopFrame(doc, position);
  if (f != doc.rootFrame()) return f->firstPosition() - 1;
  const QTextBlock b = doc.findBlock(position);
  return b.isValid() ? b.position() : position;
}

bool Suspended(const QTextDocument& doc) { return qobject_cast<const TSuspendedLayout*>(doc.documentLayout()) != nullptr; }

} // namespace

double CutBorder(const QTextTable& table, int row) {
  // Collapsed borders stand half on either side of the line between two rows; separate ones
  // inside each cell.
  if (row <= 0 || row >= table.rows() || !table.format().borderCollapse()) return 0;
  double edge = 0;
  for (int c = 0; c < table.columns(); ++c)
    edge = std::max({edge, CellEdge(table.cellAt(row, c).format(), 1), CellEdge(table.cellAt(row - 1, c).format(), 3)});
  return edge / 2;
}

std::vector<TPageSlice> TPageMap::Paginate(const QTextDocument& doc, double height) {
  std::vector<TPageSlice> pages;
  if (Suspended(doc) || height <= 0) return {TPageSlice{}};
  doc.documentLayout()->documentSize(); // laid out to its end
  Lay(doc, height, TPageSlice{}, pages, [](const TPageSlice&) { return false; });
  return pages;
}

int TPageMap::PageIndexAt(const std::vector<TPageSlice>& pages, double y) {
  const auto it = std::upper_bound(pages.begin(), pages.end(), y + Hair, [](double v, const TPageSlice& p) { return v < p.Top; });
  return std::max(0, int(it - pages.begin()) - 1);
}

void TPageMap::Changed(int from, int removed, int added) {
  if (!FValid) return;
  const int delta = added - removed;
  const auto map = [&](int p) { return p >= from + removed ? p + delta : std::min(p, from); };
  for (size_t k = 1; k < FPages.size(); ++k) { // the first page starts at the text's start
    TPageSlice& p = FPages[k];
    if (p.Position >= from + removed) p.Position += delta;
    else if (p.Position > from) p.Position = -1; // its unit went with the change
  }
  FDirtyTo = FDirtyTo < 0 ? from + added : std::max(map(FDirtyTo), from + added);
  FDirtyFrom = std::min(FDirtyFrom == INT_MAX ? from : map(FDirtyFrom), from);
}

const std::vector<TPageSlice>& TPageMap::Pages(const QTextDocument& doc, double height) {
  if (Suspended(doc)) {
    static const std::vector<TPageSlice> one{TPageSlice{}};
    return one;
  }
  Update(doc, height);
  return FPages;
}

void TPageMap::Update(const QTextDocument& doc, double height) {
  doc.documentLayout()->documentSize(); // laid out to its end
  if (!FValid || FLayout != doc.documentLayout() || FWidth != doc.textWidth() || FHeight != height) {
    FPages = Paginate(doc, height);
  } else if (FDirtyTo >= 0) {
    // From the page before the one holding the changed paragraph or table: a break taken away
    // may let the change's first unit go back on it.
    const int start = ItemStart(doc, std::clamp(FDirtyFrom, 0, std::max(0, doc.characterCount() - 1)));
    int j = 0;
    for (int k = 0; k < int(FPages.size()); ++k)
      if (FPages[size_t(k)].Position >= 0 && FPages[size_t(k)].Position <= start) j = k;
    j = std::max(0, j - 1);
    while (j > 0 && (FPages[size_t(j)].Cut || FPages[size_t(j)].Position < 0)) --j;
    const int limit = ItemEnd(doc, std::clamp(FDirtyTo, 0, std::max(0, doc.characterCount() - 1)));
    const std::vector<TPageSlice> old = std::move(FPages);
    FPages.assign(old.begin(), old.begin() + j);
    TPageSlice first = old[size_t(j)];
    first.Tail = 0;
    if (j == 0) first = TPageSlice{};
    // A page that starts at the unit an old page started at, past the change: the old pages from
    // there on, shifted by what the change added.
    Lay(doc, height, first, FPages, [&](const TPageSlice& page) {
      if (page.Position < limit) return false;
      const auto it = std::find_if(old.begin() + j + 1, old.end(), [&](const TPageSlice& o) {
        return !o.Cut && o.Position == page.Position && o.Lead == page.Lead;
      });
      if (it == old.end()) return false;
      const double shift = page.Top - it->Top;
      for (auto o = it; o != old.end(); ++o) {
        TPageSlice p = *o;
        p.Top += shift;
        FPages.push_back(p);
      }
      return true;
    });
  }
  FValid = true;
  FLayout = doc.documentLayout();
  FWidth = doc.textWidth();
  FHeight = height;
  FDirtyFrom = INT_MAX;
  FDirtyTo = -1;
}

} // namespace zelvane::richtext
