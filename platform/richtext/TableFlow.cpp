#include "platform/richtext/TableFlow.h"
#include "platform/richtext/PageMap.h"
#include "platform/richtext/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace zelvane::richtext {

namespace {

constexpr double Hair = 0.05;

// The layout counts in 1/64 pixel and rounds half up.
double Fixed(double v) { return std::round(v * 64) / 64; }
double Round(double v) { return std::floor(v + 0.5); }

// An explicit border's width on one edge of a cell's format, else 0.
double Edge(const QTextCharFormat* f, int edge) { return f ? CellEdge(*f, edge) : 0; }

// A cell's padding on one side as the layout rounds it.
double Padding(const QTextCharFormat& f, int side, double table) { return Fixed(CellPadding(f.toTableCellFormat(), table, side)); }

std::vector<TFlowLine> LayLines(const QTextBlock& block, double width, const QTextOption& base) {
  std::vector<TFlowLine> out;
  QTextLayout* tl = block.layout();
  if (!tl) return out;
  const QTextBlockFormat bf = block.blockFormat();
  QTextOption option = base;
  option.setTextDirection(block.textDirection());
  option.setTabs(bf.tabPositions());
  if (bf.hasProperty(QTextFormat::BlockAlignment)) option.setAlignment(bf.alignment());
  if (bf.nonBreakableLines()) option.setWrapMode(QTextOption::ManualWrap);
  tl->setTextOption(option);
  tl->beginLayout();
  for (;;) {
    QTextLine line = tl->createLine();
    if (!line.isValid()) break;
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    out.push_back({double(std::ceil(line.ascent() + line.descent() + line.leading())), line.height()});
  }
  if (!out.empty()) out.back().Last = true;
  tl->endLayout();
  return out;
}

} // namespace

TTableFlow::TTableFlow(const QTextDocument& doc, double pageHeight) : FDoc(doc), FPage(Fixed(pageHeight)) {}

const std::vector<TFlowLine>& TTableFlow::Lines(const QTextBlock& block, double width, const QTextOption& base) const {
  QTextBlock::iterator run = block.begin();
  if (run.atEnd() || !(++QTextBlock::iterator(run)).atEnd()) {
    FUnkept = LayLines(block, width, base);
    return FUnkept;
  }
  const auto key = std::make_tuple(block.text(), run.fragment().charFormatIndex(), block.blockFormatIndex(), width);
  auto it = FLines.find(key);
  if (it == FLines.end()) it = FLines.emplace(key, LayLines(block, width, base)).first;
  return it->second;
}

double TTableFlow::PageTop(double y) const { return FPage > 0 ? std::floor((y + Hair) / FPage) * FPage : 0; }

int TTableFlow::PageOf(double y) const { return FPage > 0 ? int(std::floor((y + Hair) / FPage)) + 1 : 1; }

double TTableFlow::NextPage(double y) const { return FPage > 0 && y > PageTop(y) + Hair ? PageTop(y) + FPage : y; }

double TTableFlow::LineHeight(const QTextBlock& block) const {
  const std::vector<TFlowLine>& lines = Lines(block, FDoc.pageSize().width(), FDoc.defaultTextOption());
  double h = 0;
  for (const TFlowLine& l : lines) h += l.Height;
  return h;
}

std::vector<TTableFlow::TRowPlace> TTableFlow::Place(QTextTable& table, double& y) const {
  const int rows = table.rows(), cols = table.columns();
  std::vector<TRowPlace> out(static_cast<size_t>(rows));
  if (rows == 0 || cols == 0) return out;
  const QTextTableFormat tf = table.format();
  const double cellPadding = tf.cellPadding();
  // Column widths as the layout rounds them, each rounding error carried to the next column.
  std::vector<double> widths(size_t(cols), 0);
  {
    const QList<QTextLength> c = tf.columnWidthConstraints();
    double error = 0;
    for (int i = 0; i < cols; ++i) {
      const double w = i < c.size() ? Fixed(c[i].rawValue()) : 0;
      widths[size_t(i)] = Round(w - error);
      error = widths[size_t(i)] - w;
    }
  }
  // The cells' formats, read once: a cell spanning several is found at each place it covers.
  std::vector<QTextCharFormat> formats(static_cast<size_t>(rows) * size_t(cols));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) formats[size_t(r) * size_t(cols) + size_t(c)] = table.cellAt(r, c).format();
  bool spans = false;
  for (const QTextCharFormat& f : formats) spans = spans || f.tableCellRowSpan() > 1 || f.tableCellColumnSpan() > 1;
  const auto format = [&](int r, int c) -> const QTextCharFormat* {
    return r >= 0 && c >= 0 && r < rows && c < cols ? &formats[size_t(r) * size_t(cols) + size_t(c)] : nullptr;
  };
  // Collapsed borders: a shared edge is the wider of its two cells', half of it inside each, and
  // the outer edges stand half outside the rows. Separate borders: each cell's own edges inside it.
  const bool collapse = tf.borderCollapse();
  double top = 0, bottom = 0;
  for (int c = 0; c < cols && collapse; ++c) {
    top = std::max(top, Edge(format(0, c), 1));
    bottom = std::max(bottom, Edge(format(rows - 1, c), 3));
  }
  const double effTop = Round(top / 2), effBottom = Round(bottom / 2);
  const QTextOption base = FDoc.defaultTextOption();
  const double page = FPage > 0 ? FPage : 1e12;

  struct TCell {
    double TopPad = 0, BottomPad = 0;
    std::vector<TFlowLine> Lines;
    std::vector<double> Gaps; // before each line: the margin between paragraphs
  };
  double rowTop = y + effTop;
  for (int r = 0; r < rows; ++r) {
    std::vector<TCell> cells;
    for (int c = 0; c < cols; ++c) {
      const QTextTableCell cell = table.cellAt(r, c);
      if (spans && (cell.row() != r || cell.column() != c)) continue;
      const QTextCharFormat& f = *format(r, c);
      TCell tc;
      const auto half = [&](int edge, int dr, int dc) {
        if (!collapse) return Fixed(Edge(&f, edge));
        return Fixed(std::max(Edge(&f, edge), Edge(format(r + dr, c + dc), (edge + 2) % 4)) / 2);
      };
      tc.TopPad = Padding(f, 1, cellPadding) + half(1, -1, 0);
      tc.BottomPad = Padding(f, 3, cellPadding) + half(3, 1, 0);
      const double width = widths[size_t(c)] - (Padding(f, 0, cellPadding) + half(0, 0, -1)) -
                           (Padding(f, 2, cellPadding) + half(2, 0, 1));
      QTextBlockFormat previous;
      bool first = true;
      for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) continue;
        const QTextBlockFormat bf = block.blockFormat();
        const double gap = first ? 0 : std::max(bf.topMargin(), previous.bottomMargin());
        const std::vector<TFlowLine>& lines = Lines(block, width, base);
        for (size_t i = 0; i < lines.size(); ++i) {
          tc.Lines.push_back(lines[i]);
          tc.Gaps.push_back(i == 0 ? gap : 0);
        }
        previous = bf;
        first = false;
      }
      cells.push_back(std::move(tc));
    }
    // The cells' lines stacked from the row's top, as the flow lays them out.
    TRowPlace place{1e18, 0};
    double height = 0;
    for (const TCell& tc : cells) {
      double yy = tc.TopPad;
      for (size_t i = 0; i < tc.Lines.size(); ++i) {
        yy += tc.Gaps[i];
        place.Top = std::min(place.Top, yy);
        place.Bottom = std::max(place.Bottom, yy + tc.Lines[i].Height);
        yy = tc.Lines[i].Last ? std::max(yy + tc.Lines[i].Step, yy + tc.Lines[i].Height) : yy + tc.Lines[i].Step;
      }
      if (tc.Lines.empty()) place.Top = std::min(place.Top, yy);
      height = std::max(height, Round(yy + tc.BottomPad));
    }
    if (place.Bottom < place.Top) place = {0, 0};
    // The row as a unit of the page map: the first row with the table's top edge, the last with
    // its bottom edge; one that does not fit below others on its page starts the next one, whole,
    // under its top border.
    const double lead = r == 0 ? 0 : CutBorder(table, r);
    const double unitTop = r == 0 ? rowTop - effTop : rowTop;
    const double unitBottom = rowTop + height + (r == rows - 1 ? effBottom : 0);
    const double pageStart = PageTop(unitTop);
    if (unitTop - lead > pageStart + Hair && unitBottom > pageStart + page + Hair)
      rowTop = pageStart + page + (r == 0 ? effTop : lead);
    out[size_t(r)] = {rowTop + place.Top, rowTop + place.Bottom};
    rowTop += height;
  }
  y = rowTop + effBottom;
  return out;
}

} // namespace zelvane::richtext
