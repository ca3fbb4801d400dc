#include "main/output/print/PageFitting.h"

#include "main/output/print/PageStacking.h"

#include "platform/sheet/api/Book.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zelvane::print {

using sheet::TArea;
using sheet::view::CutLines;
using sheet::view::TAxis;
using sheet::view::TPrintBlock;
using sheet::view::TPrintPage;

double TextAdvance(const QFont& font, const QString& text) {
  return KeptMeasure<double>(font, text, [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

TPrintBlock PageBlock(const TArea& area, int titleRow1, int titleRow2, int titleCol1, int titleCol2) {
  TPrintBlock block{area, titleRow1, titleRow2, titleCol1, titleCol2};
  if (block.HasTitleRows() && area.Row1 <= titleRow2) block.TitleRow2 = -1;
  if (block.HasTitleCols() && area.Col1 <= titleCol2) block.TitleCol2 = -1;
  return block;
}

TPageFitter::TPageFitter(const sheet::TBook& book, int sheet)
    : FBook(book), FSheet(sheet), FPrinter(book, sheet), FRenderer(book, sheet) {}

double TPageFitter::SmallestFont(const TPrintBlock& block) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  const auto& styles = FBook.Format().Styles;
  int smallest = 0;
  auto scan = [&](int r1, int c1, int r2, int c2) {
    for (int c = c1; c <= c2; ++c) {
      if (layout.ColHidden(c)) continue;
      for (int r = r1; r <= r2; ++r) {
        const sheet::TCellSlot* slot = sheet.Slot(r, c);
        if (!slot || slot->Kind == sheet::TValueKind::Empty || layout.RowHidden(r)) continue;
        if (slot->Kind == sheet::TValueKind::Text && sheet.Value(r, c).AsText().trimmed().isEmpty()) continue;
        const int size = styles.Format(slot->Style).Font.SizeTwips;
        if (size > 0 && (smallest == 0 || size < smallest)) smallest = size;
      }
    }
  };
  const TArea& a = block.Range;
  scan(a.Row1, a.Col1, a.Row2, a.Col2);
  if (block.HasTitleRows()) scan(block.TitleRow1, a.Col1, block.TitleRow2, a.Col2);
  if (block.HasTitleCols()) scan(a.Row1, block.TitleCol1, a.Row2, block.TitleCol2);
  return smallest / 20.0;
}

int TPageFitter::FilledRows(const TPrintBlock& block, int enough) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  auto shows = [&](int r, int c1, int c2) {
    for (int c = c1; c <= c2; ++c) {
      if (layout.ColHidden(c)) continue;
      if (sheet.Value(r, c).IsNumber()) return true;
    }
    return false;
  };
  const TArea& a = block.Range;
  int filled = 0;
  for (int r = a.Row1; r <= a.Row2 && filled < enough; ++r)
    if (!layout.RowHidden(r) && (shows(r, a.Col1, a.Col2) || (block.HasTitleCols() && shows(r, block.TitleCol1, block.TitleCol2)))) ++filled;
  return filled;
}

TArea TPageFitter::Trimmed(const TArea& area) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  auto shows = [&](int c) {
    if (layout.ColHidden(c)) return false;
    for (int r = area.Row1; r <= area.Row2; ++r) {
      if (layout.RowHidden(r)) continue;
      const sheet::TValue v = sheet.Value(r, c);
      if (v.IsNumber() || v.IsError() || v.IsBoolean() || (v.IsText() && !v.AsText().trimmed().isEmpty())) return true;
    }
    return false;
  };
  TArea a = area;
  while (a.Col2 > a.Col1 && !shows(a.Col2)) --a.Col2;
  return a;
}

int TPageFitter::LabelColumn(const TArea& area) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  for (int c = area.Col1; c < area.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    for (int r = area.Row1; r <= area.Row2; ++r)
      if (!layout.RowHidden(r) && sheet.Value(r, c).IsText() && !sheet.Value(r, c).AsText().trimmed().isEmpty()) return c;
  }
  return area.Col1;
}

int TPageFitter::LabelWidth(const TArea& area, int column) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  return WidestText(area, column, [&](int r) {
    if (!sheet.Value(r, column).IsText()) return false;
    bool alone = true; // nothing after it: the text would run to the page's edge
    for (int c = column + 1; c <= area.Col2; ++c) {
      if (layout.ColHidden(c)) continue;
      // A figure or a text value after it: the label stops there.
      const sheet::TValue v = sheet.Value(r, c);
      if (v.IsNumber() || (v.IsText() && !v.AsText().trimmed().isEmpty())) return true;
      const sheet::TCellSlot* slot = sheet.Slot(r, c);
      alone = alone && !(slot && !(slot->Kind == sheet::TValueKind::Empty && slot->Formula < 0));
    }
    return alone || Stopped(area, r, column);
  });
}

int TPageFitter::TextWidth(const TArea& area, int column) const {
  return WidestText(area, column, [](int) { return true; });
}

int TPageFitter::StoppedTextWidth(const TArea& area, int column) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  return WidestText(area, column, [&](int r) { return sheet.Value(r, column).IsText() && Stopped(area, r, column); });
}

bool TPageFitter::Stopped(const TArea& area, int row, int column) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  for (int c = column + 1; c <= area.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    const sheet::TCellSlot* slot = sheet.Slot(row, c);
    return slot && !(slot->Kind == sheet::TValueKind::Empty && slot->Formula < 0);
  }
  return false;
}

int TPageFitter::WidestText(const TArea& area, int column, const std::function<bool(int)>& counted) const {
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  const auto& styles = FBook.Format().Styles;
  constexpr double kPixelsPerTwip = 0.1;
  double widest = 0;
  for (int r = area.Row1; r <= area.Row2; ++r) {
    if (layout.RowHidden(r)) continue;
    const sheet::TCellSlot* slot = sheet.Slot(r, column);
    if (!slot || slot->Kind == sheet::TValueKind::Empty || !counted(r)) continue;
    const QString text = FBook.Text(FSheet, r, column).trimmed();
    if (text.isEmpty()) continue;
    widest = std::max(widest, TextAdvance(FRenderer.FontOf(styles.Format(slot->Style).Font, kPixelsPerTwip), text) / kPixelsPerTwip);
  }
  // Room for the cell's inner margins.
  return widest > 0 ? int(std::ceil(widest)) + 180 : 0;
}

bool TPageFitter::Heading(const TPrintBlock& block, int row) const {
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  if (layout.RowHidden(row)) return false;
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  int filled = 0;
  auto scan = [&](int c1, int c2) {
    for (int c = c1; c <= c2; ++c) {
      if (layout.ColHidden(c)) continue;
      const sheet::TValue v = sheet.Value(row, c);
      if (v.IsNumber()) return false;
      if (v.IsText() && !v.AsText().trimmed().isEmpty()) ++filled;
    }
    return true;
  };
  if (!scan(block.Range.Col1, block.Range.Col2) || (block.HasTitleCols() && !scan(block.TitleCol1, block.TitleCol2))) return false;
  return filled == 1;
}

int TPageFitter::NotesRow(const TArea& area) const {
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const int label = LabelColumn(area);
  int notes = 0;
  for (int r = area.Row2; r > area.Row1; --r) {
    if (layout.RowHidden(r)) continue;
    bool figure = false, text = false;
    for (int c = area.Col1; c <= area.Col2 && !figure; ++c) {
      if (layout.ColHidden(c)) continue;
      const sheet::TValue v = sheet.Value(r, c);
      figure = v.IsNumber() || (c != label && v.IsText() && !v.AsText().trimmed().isEmpty());
      text = text || (c == label && v.IsText() && !v.AsText().trimmed().isEmpty());
    }
    if (figure) break;
    if (text) notes = r;
  }
  return notes;
}

bool TPageFitter::EndsBlock(const TArea& area, int row) const {
  const sheet::TSheetLayout& layout = FRenderer.Layout();
  if (layout.RowHidden(row)) return true;
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  int filled = 0;
  for (int c = area.Col1; c <= area.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    const sheet::TValue v = sheet.Value(row, c);
    if (v.IsNumber() || (v.IsText() && !v.AsText().trimmed().isEmpty())) ++filled;
  }
  return filled <= 1;
}

std::vector<std::pair<int, int>> TPageFitter::Groups(bool rows, int first, int last, double room) const {
  const TAxis axis(FRenderer.Layout(), rows);
  const std::size_t count = CutLines(axis, first, last, room, 1.0).size();
  if (count <= 1) return {{first, last}};
  // The smallest room that still gives that many runs.
  double low = 0, high = room;
  for (int i = first; i <= last; ++i) low = std::max(low, double(axis.Size(i)));
  low = std::max(low, double(axis.Span(first, last)) / double(count));
  for (int step = 0; step < 30 && high - low > 20; ++step) {
    const double mid = (low + high) / 2;
    if (CutLines(axis, first, last, mid, 1.0).size() <= count) high = mid;
    else low = mid;
  }
  return CutLines(axis, first, last, high, 1.0);
}

std::vector<TPrintPage> TPageFitter::Pages(const TPrintBlock& whole, QSizeF printable, double points) const {
  TPrintBlock block = whole;
  block.Range = Trimmed(whole.Range);
  const double smallest = SmallestFont(block);
  const double least = smallest > 0 ? points / smallest : 0.01;
  // As drawn: no title rows repeated over an area that starts among them.
  const QSizeF size = FRenderer.BlockTwips(PageBlock(block.Range, block.TitleRow1, block.TitleRow2, block.TitleCol1, block.TitleCol2));
  if (size.width() <= 0 || size.height() <= 0 ||
      std::min(printable.width() / size.width(), printable.height() / size.height()) >= least)
    return {TPrintPage{block}};

  const TAxis rowAxis(FRenderer.Layout(), true), colAxis(FRenderer.Layout(), false);
  const TArea& a = block.Range;
  // Columns: the row labels repeat on each group when the block has no title columns of its own.
  std::vector<std::pair<int, int>> columns{{a.Col1, a.Col2}};
  TPrintBlock labelled = block;
  if (size.width() * least > printable.width()) {
    if (!labelled.HasTitleCols()) {
      const int label = LabelColumn(a);
      if (label < a.Col2) {
        labelled.TitleCol1 = a.Col1;
        labelled.TitleCol2 = label;
      }
    }
    const double labels = labelled.HasTitleCols() ? double(colAxis.Span(labelled.TitleCol1, labelled.TitleCol2)) : 0;
    const int from = labelled.HasTitleCols() && labelled.TitleCol2 >= a.Col1 ? labelled.TitleCol2 + 1 : a.Col1;
    const double room = printable.width() / least - labels;
    if (from <= a.Col2 && room > 0) columns = Groups(false, from, a.Col2, room);
  }
  const double titles = block.HasTitleRows() ? double(rowAxis.Span(block.TitleRow1, block.TitleRow2)) : 0;
  std::vector<std::pair<int, int>> rows{{a.Row1, a.Row2}};
  if ((titles + double(rowAxis.Span(a.Row1, a.Row2))) * least > printable.height()) {
    const double room = printable.height() / least - titles;
    if (room > 0) rows = Groups(true, a.Row1, a.Row2, room);
    // A heading at the foot of a group goes to the next with its rows.
    for (size_t g = 0; g + 1 < rows.size(); ++g)
      while (rows[g].second > rows[g].first && EndsBlock(a, rows[g].second)) {
        --rows[g].second;
        --rows[g + 1].first;
      }
    // A block of rows under its heading that a group cuts goes whole to the next group where that
    // group still fits.
    for (size_t g = 0; g + 1 < rows.size(); ++g) {
      if (EndsBlock(a, rows[g + 1].first)) continue;
      int start = rows[g].second;
      while (start > rows[g].first && !Heading(block, start)) --start;
      if (start > rows[g].first && double(rowAxis.Span(start, rows[g + 1].second)) <= room) {
        rows[g].second = start - 1;
        rows[g + 1].first = start;
      }
    }
  }
  // The notes under the table (its last rows, texts without a figure) print once, under its last
  // group of columns.
  const int notes = columns.size() > 1 ? NotesRow(a) : 0;
  std::vector<TPrintPage> pages;
  for (const auto& c : columns)
    for (const auto& r : rows) {
      const TPrintBlock& base = columns.size() > 1 ? labelled : block;
      const int last = notes > 0 && c != columns.back() && r.second >= notes ? notes - 1 : r.second;
      if (last < r.first) continue;
      const TPrintPage page{PageBlock(TArea{r.first, c.first, last, c.second}, base.TitleRow1, base.TitleRow2, base.TitleCol1, base.TitleCol2)};
      if (FPrinter.HasContent(page.Block.Range)) pages.push_back(page);
    }
  return pages;
}

std::vector<double> TPageFitter::ElementScales(const std::vector<TPrintBlock>& pages, QSizeF printable, double points) const {
  std::vector<double> fits, scales;
  for (const TPrintBlock& page : pages) fits.push_back(PageScale(FRenderer.BlockTwips(page), printable));
  if (fits.empty()) return scales;
  const double common = *std::min_element(fits.begin(), fits.end());
  for (size_t i = 0; i < pages.size(); ++i) {
    const double smallest = SmallestFont(pages[i]);
    const double least = smallest > 0 ? points / smallest : 0;
    scales.push_back(std::min(fits[i], std::max(common, least)));
  }
  return scales;
}

} // namespace zelvane::print
